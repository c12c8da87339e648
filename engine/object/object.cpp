/*
 * Gives each object its alive block and an instance id counted up from 1.
 */
#include "engine/object/object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int32_t> g_nextInstanceId{1};
}

Object::Object() : m_alive(std::make_shared<AliveBlock>()), m_instanceId(g_nextInstanceId++) { m_alive->object = this; }

Object::~Object() { m_alive->object = nullptr; }

}  // namespace Engine
