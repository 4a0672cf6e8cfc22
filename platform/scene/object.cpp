/*
 * Gives each object the next id and drops its shared alive flag on destruction.
 */
#include "platform/scene/object.h"

namespace Thornvale {
namespace {
std::uint64_t g_NextInstanceId = 1;
}

Object::Object() : m_InstanceId(g_NextInstanceId++), m_Handle(std::make_shared<ObjectHandle>()) {}
Object::~Object() { m_Handle->alive = false; }

}  // namespace Thornvale
