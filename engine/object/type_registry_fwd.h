#pragma once
// What a header needs to declare a type's reflection without the registry, the serializers and
// the JSON library behind them. The header declares, its .cpp defines:
//
//   // Wheel.h
//   #include "engine/object/type_registry_fwd.h"
//   class Wheel : public Engine::Behaviour {
//    public:
//     static void Reflect(Engine::TypeBuilder<Wheel>& t);
//   };
//
//   // Wheel.cpp
//   #include "engine/object/type_registry_fwd.h"
//   void Wheel::Reflect(Engine::TypeBuilder<Wheel>& t) { t.Field("m_speed", &Wheel::m_speed); }
//
// Enum names, and serializers of a header's own types, are specialised beside the type, so that
// every reader of the type sees them; a serializer's members are then defined in the .cpp. The
// JSON type is only forward-declared here.

#include <nlohmann/json_fwd.hpp>

namespace Engine {

using Json = nlohmann::json;

template <typename T> class TypeBuilder;
class TypeRegistry;
class TypeInfo;
struct FieldInfo;
struct ReadContext;
struct WriteContext;

template <typename T, typename = void> struct Serializer;

// Enum names: specialise to let JSON use names instead of numbers.
template <typename E> struct EnumNames {
  static constexpr bool available = false;
};

}  // namespace Engine
