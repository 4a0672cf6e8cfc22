#pragma once
// The plain byte layout of content kept in the content cache: values as they lie in memory,
// arrays after their counts, strings after their lengths. Reading checks every step against what
// is left, so an entry cut short or with a wild count fails instead of reading past its end.
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Thornvale::Content {

class ByteWriter {
 public:
  template <class T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  template <class T, class A>
  void PutArray(const std::vector<T, A>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
    bytes.insert(bytes.end(), p, p + v.size() * sizeof(T));
  }
  // The array after its count, for arrays whose length nothing else records.
  template <class T, class A>
  void PutCountedArray(const std::vector<T, A>& v) {
    Put(static_cast<std::uint32_t>(v.size()));
    PutArray(v);
  }
  void PutString(const std::string& s) {
    Put(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<std::uint8_t> bytes;
};

// Values of T lying at any byte offset, read one by one: a vector is filled straight from the
// entry's bytes this way, without first zeroing its storage only to copy over it.
template <class T>
class UnalignedValues {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = T;
  explicit UnalignedValues(const std::uint8_t* at) : m_At(at) {}
  T operator*() const {
    T v;
    std::memcpy(&v, m_At, sizeof v);
    return v;
  }
  UnalignedValues& operator++() {
    m_At += sizeof(T);
    return *this;
  }
  UnalignedValues operator++(int) {
    UnalignedValues was = *this;
    m_At += sizeof(T);
    return was;
  }
  UnalignedValues& operator--() {
    m_At -= sizeof(T);
    return *this;
  }
  UnalignedValues& operator+=(difference_type n) {
    m_At += n * static_cast<difference_type>(sizeof(T));
    return *this;
  }
  UnalignedValues& operator-=(difference_type n) { return *this += -n; }
  UnalignedValues operator+(difference_type n) const { return UnalignedValues(*this) += n; }
  T operator[](difference_type n) const { return *(*this + n); }
  bool operator<(const UnalignedValues& o) const { return m_At < o.m_At; }
  difference_type operator-(const UnalignedValues& o) const {
    return (m_At - o.m_At) / static_cast<difference_type>(sizeof(T));
  }
  bool operator==(const UnalignedValues& o) const { return m_At == o.m_At; }

 private:
  const std::uint8_t* m_At;
};

// Once one read fails, all after it fail too.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> b) : m_Bytes(b) {}
  template <class T>
  bool Get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!m_Ok || m_Bytes.size() - m_At < sizeof v) return m_Ok = false;
    std::memcpy(&v, m_Bytes.data() + m_At, sizeof v);
    m_At += sizeof v;
    return true;
  }
  template <class T>
  bool GetArray(std::vector<T>& v, size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!m_Ok || count > (m_Bytes.size() - m_At) / sizeof(T)) return m_Ok = false;
    const std::uint8_t* from = m_Bytes.data() + m_At;
    v.assign(UnalignedValues<T>(from), UnalignedValues<T>(from + count * sizeof(T)));
    m_At += count * sizeof(T);
    return true;
  }
  template <class T>
  bool GetCountedArray(std::vector<T>& v) {
    std::uint32_t count = 0;
    return Get(count) && GetArray(v, count);
  }
  bool GetString(std::string& s, std::uint32_t maxLength) {
    std::uint32_t n = 0;
    if (!Get(n) || n > maxLength || m_Bytes.size() - m_At < n) return m_Ok = false;
    s.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_At), n);
    m_At += n;
    return true;
  }
  bool done() const { return m_Ok && m_At == m_Bytes.size(); }
  bool ok() const { return m_Ok; }

 private:
  std::span<const std::uint8_t> m_Bytes;
  size_t m_At = 0;
  bool m_Ok = true;
};

}  // namespace Thornvale::Content
