#include "platform/backends/gl/late_epoxy.h"

#if THORNVALE_LATE_EPOXY

#include <dlfcn.h>

#include <type_traits>

namespace Thornvale::LateEpoxy {
namespace {
// The soname the development package links against.
constexpr const char* kLibrary = "libepoxy.so.0";
}  // namespace

Api g_Api;

bool Load(std::string& error) {
  // Once per process: a second device (tests make several) finds everything already there.
  static const std::string failure = [] {
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      return std::string(kLibrary) + " could not be loaded: " + (why ? why : "no reason given");
    }
    std::string missing;
    auto find = [&](auto& field, const char* name) {
      field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(::dlsym(library, name));
      if (!field) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
#define THORNVALE_EPOXY_FIND(name) find(g_Api.p_##name, "epoxy_" #name);
    THORNVALE_EPOXY_GL(THORNVALE_EPOXY_FIND)
#undef THORNVALE_EPOXY_FIND
    find(g_Api.p_epoxy_has_gl_extension, "epoxy_has_gl_extension");
    find(g_Api.p_epoxy_is_desktop_gl, "epoxy_is_desktop_gl");
    find(g_Api.p_epoxy_gl_version, "epoxy_gl_version");
    if (missing.empty()) return std::string();
    // Half a table is no use: the device is refused, and the library stays loaded (harmless).
    g_Api = Api{};
    return std::string(kLibrary) + " lacks " + missing;
  }();
  if (failure.empty()) return true;
  error = failure;
  return false;
}

}  // namespace Thornvale::LateEpoxy

#endif
