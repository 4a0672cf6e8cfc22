#pragma once
// A template ("prefab"): a named factory that builds a fresh object hierarchy under a root.
#include <functional>
#include <memory>
#include <string>

namespace Thornvale {

class GameObject;

class Template {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Template() = default;
  Template(std::string name, Builder build) : m_Name(std::move(name)), m_Build(std::move(build)) {}

  const std::string& name() const { return m_Name; }
  explicit operator bool() const { return static_cast<bool>(m_Build); }
  void Build(GameObject& root) const {
    if (m_Build) m_Build(root);
  }

 private:
  std::string m_Name;
  Builder m_Build;
};

// Scene data refers to templates through shared handles, so a field can be "none".
using TemplateRef = std::shared_ptr<const Template>;
inline TemplateRef MakeTemplate(std::string name, Template::Builder build) {
  return std::make_shared<const Template>(std::move(name), std::move(build));
}

}  // namespace Thornvale
