/*
 * Holds a set of shader values as a list of id and value pairs, each value tagged with the type
 * that says which of its fields counts. Values are set by id or by name and read by name, while
 * Find gives the whole value for either, or null when it is absent. Material keeps a sheet as a
 * member and MaterialPropertyBlock derives from it, so both store their values in this form.
 */
#pragma once
// Named shader values as materials and property blocks hold them. Copying a sheet never copies
// array or texture contents: those are shared and replaced whole when set again.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace Thornvale {

class Texture;
class GraphicsBuffer;

enum class ShaderPropertyType : std::uint8_t { Float, Int, Vector, Matrix, Texture, FloatArray, VectorArray, MatrixArray, Buffer };

struct ShaderPropertyValue {
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 vector;  // Float and Int use x
  Matrix4x4 matrix;
  std::shared_ptr<Texture> texture;
  // Const elements let copies share one array: no holder can change what the others see, so new
  // contents need a new vector.
  std::shared_ptr<const std::vector<float>> floats;
  std::shared_ptr<const std::vector<Vector4>> vectors;
  std::shared_ptr<const std::vector<Matrix4x4>> matrices;
  std::shared_ptr<GraphicsBuffer> buffer;

  float asFloat() const { return vector.x; }
  // Whole numbers pass through a float, exact up to 16777216 either side of zero; a fraction is
  // cut toward zero, so 2.75 reads as 2 and -2.75 as -2.
  int asInt() const { return static_cast<int>(vector.x); }
  Color asColor() const { return {vector.x, vector.y, vector.z, vector.w}; }
};

class PropertySheet {
 public:
  void SetFloat(int id, float v);
  void SetInt(int id, int v);
  void SetVector(int id, Vector4 v);
  // Colours have no type of their own; they go in as a vector in r, g, b, a order, which asColor()
  // reads back.
  void SetColor(int id, Color c) { SetVector(id, {c.r, c.g, c.b, c.a}); }
  void SetMatrix(int id, const Matrix4x4& m);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  void SetFloatArray(int id, std::span<const float> values);
  void SetVectorArray(int id, std::span<const Vector4> values);
  void SetMatrixArray(int id, std::span<const Matrix4x4> values);
  void SetBuffer(int id, std::shared_ptr<GraphicsBuffer> b);

  void SetFloat(std::string_view name, float v);
  void SetInt(std::string_view name, int v);
  void SetVector(std::string_view name, Vector4 v);
  void SetColor(std::string_view name, Color c);
  void SetMatrix(std::string_view name, const Matrix4x4& m);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  void SetFloatArray(std::string_view name, std::span<const float> values);
  void SetVectorArray(std::string_view name, std::span<const Vector4> values);
  void SetMatrixArray(std::string_view name, std::span<const Matrix4x4> values);
  void SetBuffer(std::string_view name, std::shared_ptr<GraphicsBuffer> b);

  // Fallbacks when absent: 0, zero vector, black transparent colour, identity, null.
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Matrix4x4 GetMatrix(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  // Returns a copy of the whole array on each call; the value from Find gives the shared one
  // without copying.
  std::vector<Vector4> GetVectorArray(std::string_view name) const;
  std::vector<float> GetFloatArray(std::string_view name) const;
  std::shared_ptr<GraphicsBuffer> GetBuffer(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  const ShaderPropertyValue* Find(int id) const;
  const ShaderPropertyValue* Find(std::string_view name) const;
  void Remove(std::string_view name);
  void Clear() { m_Values.clear(); }
  bool isEmpty() const { return m_Values.empty(); }
  size_t size() const { return m_Values.size(); }
  // Setting a new id can grow the vector and move its pairs, so hold no reference or iterator into
  // it across a setter.
  const std::vector<std::pair<int, ShaderPropertyValue>>& values() const { return m_Values; }
  // Sets every value of `other` here (other's values win).
  void Merge(const PropertySheet& other);

 private:
  ShaderPropertyValue& Slot(int id, ShaderPropertyType type);
  std::vector<std::pair<int, ShaderPropertyValue>> m_Values;
};

}  // namespace Thornvale
