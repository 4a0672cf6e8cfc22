#pragma once
// A buffer of fixed-size elements for the GPU: instance matrices, indirect-draw arguments.
// The contents stay readable on the CPU (the recording device and the fallback path use them);
// the device uploads them when they change.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Thornvale {

enum class GraphicsBufferTarget : std::uint8_t { Structured, IndirectArguments, Vertex, Index };

class GraphicsBuffer {
 public:
  GraphicsBuffer(GraphicsBufferTarget target, int count, int stride);
  ~GraphicsBuffer();
  GraphicsBuffer(const GraphicsBuffer&) = delete;
  GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

  GraphicsBufferTarget target() const { return m_Target; }
  int count() const { return m_Count; }
  int stride() const { return m_Stride; }
  std::uint64_t id() const { return m_Id; }
  std::uint32_t version() const { return m_Version; }
  bool IsValid() const { return m_Valid; }

  // Writes whole elements starting at `elementOffset`; anything past the end is cut off.
  template <class T>
  void SetData(std::span<const T> elements, int elementOffset = 0) {
    SetBytes(elements.data(), elements.size_bytes(), static_cast<size_t>(elementOffset) * m_Stride);
  }
  template <class T>
  void SetData(const std::vector<T>& elements, int elementOffset = 0) {
    SetData(std::span<const T>(elements), elementOffset);
  }
  void SetBytes(const void* data, size_t bytes, size_t byteOffset = 0);
  const std::vector<std::uint8_t>& bytes() const { return m_Data; }
  // Element `index` read as T (zeros when out of range).
  template <class T>
  T Get(int index) const {
    T out{};
    size_t at = static_cast<size_t>(index) * sizeof(T);
    if (index >= 0 && at + sizeof(T) <= m_Data.size()) std::memcpy(&out, m_Data.data() + at, sizeof(T));
    return out;
  }

  // Frees the device copy; the buffer is unusable afterwards.
  void Release();

 private:
  GraphicsBufferTarget m_Target;
  int m_Count, m_Stride;
  std::uint64_t m_Id;
  std::uint32_t m_Version = 1;
  bool m_Valid = true;
  std::vector<std::uint8_t> m_Data;
};

}  // namespace Thornvale
