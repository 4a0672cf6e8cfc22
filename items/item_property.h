#pragma once
// Typed, named properties of items: durability, magazine, burn time... Each stack owns its own
// copies, so wearing one axe leaves the others as they are.
#include <memory>
#include <string>
#include <variant>

#include "core/message.h"

namespace Thornvale {

class AudioClip;

namespace ItemProperty {

enum class Type { None = 0, Bool = 1, Int = 2, IntRange = 3, RandomInt = 4, Float = 5, FloatRange = 6, RandomFloat = 7, String = 8, Sound = 9 };

const char* ToString(Type type);
// By name as written in data ("Float", "IntRange"...); false for an unknown name.
bool TryParseType(std::string_view name, Type& type);

struct Int {
  int m_Current = 0, m_Default = 0;
  int Current() const { return m_Current; }
  void SetCurrent(int v) { m_Current = v; }
  int Default() const { return m_Default; }
  // A default of 0 gives 0, not a division by zero.
  float Ratio() const { return m_Default == 0 ? 0.f : static_cast<float>(m_Current) / static_cast<float>(m_Default); }
  std::string ToString() const;
};

struct IntRange {
  int m_Current = 0, m_Min = 0, m_Max = 0;
  int Current() const { return m_Current; }
  void SetCurrent(int v);  // clamped to [Min, Max]
  int Min() const { return m_Min; }
  int Max() const { return m_Max; }
  void SetMin(int v) { m_Min = v; }
  void SetMax(int v) { m_Max = v; }
  float Ratio() const { return m_Max == 0 ? 0.f : static_cast<float>(m_Current) / static_cast<float>(m_Max); }
  std::string ToString() const;  // "{Current} / {Max}"
};

struct RandomInt {
  int m_Min = 0, m_Max = 0;
  // Min <= v < Max; Min when the range is empty.
  int RandomValue() const;
  std::string ToString() const;  // "{Min} - {Max}"
};

struct Float {
  float m_Current = 0, m_Default = 0;
  float Current() const { return m_Current; }
  void SetCurrent(float v) { m_Current = v; }
  float Default() const { return m_Default; }
  float Ratio() const { return m_Default == 0 ? 0.f : m_Current / m_Default; }
  std::string ToString() const;
};

struct FloatRange {
  float m_Current = 0, m_Min = 0, m_Max = 0;
  float Current() const { return m_Current; }
  void SetCurrent(float v);
  float Min() const { return m_Min; }
  float Max() const { return m_Max; }
  void SetMin(float v) { m_Min = v; }
  void SetMax(float v) { m_Max = v; }
  float Ratio() const { return m_Max == 0 ? 0.f : m_Current / m_Max; }
  std::string ToString() const;
};

struct RandomFloat {
  float m_Min = 0, m_Max = 0;
  float RandomValue() const;  // uniform in [Min, Max]
  std::string ToString() const;
};

struct Definition {
  std::string m_Name;
  Type m_Type = Type::None;
};

// A sound property names its clip; the clip itself is bound by the game's content.
struct Sound {
  std::string m_ClipName;
  std::shared_ptr<const AudioClip> m_Clip;
};

using Payload = std::variant<bool, Int, IntRange, RandomInt, Float, FloatRange, RandomFloat, std::string, Sound>;

// One named property of an item. A reference object: stacks hold their values by pointer and
// `Changed` tells whoever watches that one of them was set.
class Value {
 public:
  Value() = default;
  Value(std::string name, Type type) : m_Name(std::move(name)), m_Type(type) {}
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  Message<Value&> Changed;

  const std::string& Name() const { return m_Name; }
  Type GetType() const { return m_Type; }

  bool Bool() const { return m_Bool; }
  ItemProperty::Int Int() const { return m_Int; }
  ItemProperty::IntRange IntRange() const { return m_IntRange; }
  ItemProperty::RandomInt RandomInt() const { return m_RandomInt; }
  ItemProperty::Float Float() const { return m_Float; }
  ItemProperty::FloatRange FloatRange() const { return m_FloatRange; }
  ItemProperty::RandomFloat RandomFloat() const { return m_RandomFloat; }
  const std::string& String() const { return m_String; }
  const ItemProperty::Sound& Sound() const { return m_Sound; }

  // Stores `value` into the field of `type` (m_Type is not changed) and sends Changed. None
  // stores and sends nothing; Sound stores nothing but still sends. A value of another kind than
  // `type` names is refused with an error and nothing is sent.
  void SetValue(Type type, const Payload& value);

  // A copy with the same name, type and fields, and its own listener-free Changed.
  std::shared_ptr<Value> GetClone() const;
  // The text placeholders in descriptions show.
  std::string ToString() const;

  // For loaders: sets a field without telling anyone.
  void SetInitial(const Payload& value);

 private:
  std::string m_Name;
  Type m_Type = Type::None;
  bool m_Bool = false;
  ItemProperty::Int m_Int;
  ItemProperty::IntRange m_IntRange;
  ItemProperty::RandomInt m_RandomInt;
  ItemProperty::Float m_Float;
  ItemProperty::FloatRange m_FloatRange;
  ItemProperty::RandomFloat m_RandomFloat;
  std::string m_String;
  ItemProperty::Sound m_Sound;

  bool Store(Type type, const Payload& value);
};

using ValuePtr = std::shared_ptr<Value>;

}  // namespace ItemProperty
}  // namespace Thornvale
