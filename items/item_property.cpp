/*
 * Converts property types to and from their names, stores typed payloads in property values and
 * renders them as text. A value has a separate field for each kind, and Store picks the field by
 * the type it is given. SetValue builds on Store and adds the error report and the Changed
 * message, while SetInitial goes the same way silently.
 */
#include "items/item_property.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/text/format.h"

namespace Thornvale::ItemProperty {

namespace {
// Indexed by the number of the enumerator, so the order must follow Type. A new type also needs
// the bound of 10 raised in both functions below.
constexpr const char* kTypeNames[] = {"None", "Bool", "Int", "IntRange", "RandomInt", "Float",
                                      "FloatRange", "RandomFloat", "String", "Sound"};
}

const char* ToString(Type type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < 10 ? kTypeNames[i] : "None";
}

bool TryParseType(std::string_view name, Type& type) {
  for (int i = 0; i < 10; ++i)
    if (name == kTypeNames[i]) {
      type = static_cast<Type>(i);
      return true;
    }
  return false;
}

std::string Int::ToString() const { return std::to_string(m_Current); }

// The bounds are put in order first because std::clamp is undefined when the low bound exceeds the
// high one. With Min 10 and Max 0, a value of 15 becomes 10.
void IntRange::SetCurrent(int v) { m_Current = std::clamp(v, std::min(m_Min, m_Max), std::max(m_Min, m_Max)); }
std::string IntRange::ToString() const { return Format("{0} / {1}", m_Current, m_Max); }

int RandomInt::RandomValue() const { return Random::RangeInt(m_Min, m_Max); }
std::string RandomInt::ToString() const { return Format("{0} - {1}", m_Min, m_Max); }

std::string Float::ToString() const { return Thornvale::ToText(m_Current); }

void FloatRange::SetCurrent(float v) { m_Current = std::clamp(v, std::min(m_Min, m_Max), std::max(m_Min, m_Max)); }
std::string FloatRange::ToString() const { return Format("{0} / {1}", m_Current, m_Max); }

float RandomFloat::RandomValue() const { return Random::RangeFloat(m_Min, m_Max); }
std::string RandomFloat::ToString() const { return Format("{0} - {1}", m_Min, m_Max); }

bool Value::Store(Type type, const Payload& value) {
  // Copies only when the payload holds exactly the field's own type. An Int offered for IntRange
  // returns false and leaves the field as it was.
  auto take = [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    if (const T* v = std::get_if<T>(&value)) {
      field = *v;
      return true;
    }
    return false;
  };
  switch (type) {
    case Type::None: return false;
    case Type::Bool: return take(m_Bool);
    case Type::Int: return take(m_Int);
    case Type::IntRange: return take(m_IntRange);
    case Type::RandomInt: return take(m_RandomInt);
    case Type::Float: return take(m_Float);
    case Type::FloatRange: return take(m_FloatRange);
    case Type::RandomFloat: return take(m_RandomFloat);
    case Type::String: return take(m_String);
    case Type::Sound: return true;  // clips are bound by content, never set at run time
  }
  return false;
}

void Value::SetValue(Type type, const Payload& value) {
  if (type == Type::None) return;
  if (!Store(type, value)) {
    Log::Error(Format("[ItemProperty] - The value given for the property '{0}' is not of the type {1}.", m_Name,
                      ItemProperty::ToString(type)));
    return;
  }
  Changed.Send(*this);
}

void Value::SetInitial(const Payload& value) {
  // Sound is handled here because Store accepts it without copying anything. A payload of the
  // wrong kind is ignored without a log entry.
  if (m_Type == Type::Sound) {
    if (auto* s = std::get_if<ItemProperty::Sound>(&value)) m_Sound = *s;
    return;
  }
  Store(m_Type, value);
}

// Value can't be copied, so each field is carried over by hand; a field added to the class must be
// added here too, or new stacks lose it.
std::shared_ptr<Value> Value::GetClone() const {
  auto c = std::make_shared<Value>(m_Name, m_Type);
  c->m_Bool = m_Bool;
  c->m_Int = m_Int;
  c->m_IntRange = m_IntRange;
  c->m_RandomInt = m_RandomInt;
  c->m_Float = m_Float;
  c->m_FloatRange = m_FloatRange;
  c->m_RandomFloat = m_RandomFloat;
  c->m_String = m_String;
  c->m_Sound = m_Sound;
  return c;
}

std::string Value::ToString() const {
  switch (m_Type) {
    case Type::Bool: return m_Bool ? "True" : "False";
    case Type::Int: return m_Int.ToString();
    case Type::IntRange: return m_IntRange.ToString();
    case Type::RandomInt: return m_RandomInt.ToString();
    case Type::Float: return m_Float.ToString();
    case Type::FloatRange: return m_FloatRange.ToString();
    case Type::RandomFloat: return m_RandomFloat.ToString();
    case Type::String: return m_String;
    case Type::None:
    case Type::Sound: return m_Name;
  }
  return m_Name;
}

}  // namespace Thornvale::ItemProperty
