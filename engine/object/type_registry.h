#pragma once
// The type registry: component and asset types by name, with their fields read and written
// by name from JSON.
//
//   class Wheel : public Engine::Behaviour {
//    public:
//     static void Reflect(Engine::TypeBuilder<Wheel>& t);   // defined in Wheel.cpp:
//    private:                                             //   t.Field("m_speed", &Wheel::m_speed);
//     float m_speed = 1;
//   };
//   registry.Component<Wheel>("Wheel");            // or Component<Wheel, BaseType>(...)
//
// Headers that only declare Reflect include type_registry_fwd.h instead of this file.
//
// Field values in JSON: numbers, booleans, strings; vectors and colours as arrays; enums as
// their number (or name, when the enum has names registered); references to objects of the
// same file as {"ref": "id"}; assets as their resource path.

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/asset.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/layers.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

/// A field that cannot be read; the loader adds the file, object and field to the message.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a field reader needs from the file being read.
struct ReadContext {
  /// Object or component of the same file by id; null when no such id.
  std::function<Object*(const std::string& id)> findLocal;
  /// Asset by resource path; null when not found.
  std::function<std::shared_ptr<Asset>(const std::string& path)> loadAsset;
};

struct WriteContext {
  /// Id of an object or component of the written tree; empty when outside it.
  std::function<std::string(const Object*)> idOf;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* self, WriteContext& ctx)> write;
  /// Records that tools read (editor marks): any copyable value, in declaration order.
  std::vector<std::any> attributes;
};

/// A field attribute for tools that change a field of a live object (the inspector): what makes
/// the object take the new value, for a field that is only read when the object starts (a rigid
/// body's settings, copied into the physics world). Called with the object after the write.
struct AppliedOnSet {
  std::function<void(Object*)> apply;
};

// A type registered with a base already holds copies of the base's fields, so FindField looks in
// one list, while IsA has to follow the base pointers. createComponent and createAsset stay empty
// where they do not apply or the type cannot be built, so test them before calling. A plain record
// fills in the fields alone.
class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<ScriptableAsset>()> createAsset;
  /// Converts a created object to the pointer the field accessors expect.
  std::function<void*(Object*)> self;
  std::function<const void*(const Object*)> selfConst;

  const FieldInfo* FindField(const std::string& n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  bool IsA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t->name == typeName) return true;
    return false;
  }
};

namespace detail {
/// A list of that many entries; anything longer is refused, whatever the field.
inline constexpr size_t MAX_LIST_LENGTH = size_t{1} << 20;

// Whole numbers below 1e15 in size are shown in full: 16777216 stays as it is, where a stream's
// default six digits would give 1.67772e+07. A value such as 0.5 goes through the stream.
inline std::string Shown(double x) {
  if (x == static_cast<double>(static_cast<int64_t>(x)) && x > -1e15 && x < 1e15) return std::to_string(static_cast<int64_t>(x));
  std::ostringstream o;
  o << x;
  return o.str();
}

template <typename V> struct IsList : std::false_type {};
template <typename U, typename A> struct IsList<std::vector<U, A>> : std::true_type {};

// Recurses into lists, so a list of lists is checked down to its numbers. With bounds 0 and 1, the
// list [0.5, 2] fails with "[1]: 2 is out of range (0 to 1)".
template <typename V>
void CheckWithin(const V& value, double lo, double hi) {
  if constexpr (std::is_arithmetic_v<V>) {
    const double x = static_cast<double>(value);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(x >= lo && x <= hi)) throw FieldError(Shown(x) + " is out of range (" + Shown(lo) + " to " + Shown(hi) + ")");
  } else if constexpr (IsList<V>::value) {
    for (size_t i = 0; i < value.size(); ++i) {
      try {
        CheckWithin(value[i], lo, hi);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  } else {
    // A mistake in the registration, not in the data, hence logic_error: handlers of FieldError
    // let it through. It shows when the field is read, not when Within is called.
    throw std::logic_error("a numeric bound on a field that holds no numbers");
  }
}

// Both ends are allowed: bounds 1 and 4 accept one to four entries. The vector reader has applied
// MAX_LIST_LENGTH before this runs.
template <typename V>
void CheckLength(const V& value, size_t least, size_t most) {
  if constexpr (IsList<V>::value) {
    if (value.size() < least || value.size() > most)
      throw FieldError((value.empty() ? std::string("the list is empty") : "a list of " + std::to_string(value.size()) + " entries") +
                       " (" + std::to_string(least) + " to " + std::to_string(most) + " are needed)");
  } else {
    throw std::logic_error("a length bound on a field that is not a list");
  }
}
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : m_info(info) {}
  template <typename C, typename F>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f;
    f.name = name;
    f.read = [member](void* self, const Json& v, ReadContext& ctx) {
      Serializer<F>::Read(v, static_cast<T*>(self)->*member, ctx);
    };
    f.write = [member](const void* self, WriteContext& ctx) -> Json {
      return Serializer<F>::Write(static_cast<const T*>(self)->*member, ctx);
    };
    size_t index = m_info.fields.size();
    for (size_t i = 0; i < m_info.fields.size(); ++i)
      if (m_info.fields[i].name == f.name) index = i;
    if (index == m_info.fields.size()) m_info.fields.push_back(std::move(f));
    else m_info.fields[index] = std::move(f);
    m_lastField = index;
    // Bounds added next (Within, Length) check the value once it is read.
    auto addCheck = [info = &m_info, index, member](auto check) {
      auto inner = info->fields[index].read;
      info->fields[index].read = [inner, member, check](void* self, const Json& v, ReadContext& ctx) {
        inner(self, v, ctx);
        check(static_cast<T*>(self)->*member);
      };
    };
    m_addWithin = [addCheck](double lo, double hi) { addCheck([lo, hi](const F& value) { detail::CheckWithin(value, lo, hi); }); };
    m_addLength = [addCheck](size_t least, size_t most) {
      addCheck([least, most](const F& value) { detail::CheckLength(value, least, most); });
    };
    return *this;
  }

  /// Bounds the field just declared, checked when it is read: a number, or every number of a
  /// list, must lie in [lo, hi]. Counts, sizes and indices read from assets carry one.
  TypeBuilder& Within(double lo, double hi) {
    if (!m_addWithin) throw std::logic_error("a bound must follow the field it bounds");
    m_addWithin(lo, hi);
    return *this;
  }
  /// Bounds the length of the list field just declared.
  TypeBuilder& Length(size_t least, size_t most) {
    if (!m_addLength) throw std::logic_error("a bound must follow the field it bounds");
    m_addLength(least, most);
    return *this;
  }

  /// Marks the field just declared with a record that tools can read back.
  template <typename A>
  TypeBuilder& Attribute(A attribute) {
    if (m_lastField >= m_info.fields.size()) throw std::logic_error("an attribute must follow the field it marks");
    m_info.fields[m_lastField].attributes.emplace_back(std::move(attribute));
    return *this;
  }

  TypeInfo& info() { return m_info; }

 private:
  TypeInfo& m_info;
  size_t m_lastField = SIZE_MAX;
  // Both are set by each Field call and empty before the first, which is how a bound without a
  // field is noticed.
  std::function<void(double, double)> m_addWithin;
  std::function<void(size_t, size_t)> m_addLength;
};

// m_types owns the TypeInfos by name and m_byType points into it by C++ type. Each TypeInfo has
// its own allocation, so the pointers handed out stay valid while the maps grow.
class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <typename T, typename Base = void>
  TypeBuilder<T> Component(const std::string& name) {
    static_assert(std::is_base_of_v<Engine::Component, T>);
    TypeInfo& info = Prepare<T, Base>(name);
    // An abstract type, or one without a default constructor, is still registered so that others
    // can name it as their base; it just gets no factory.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.createComponent = [] { return std::unique_ptr<Engine::Component>(new T()); };
    // The pointer leaves as void*, so it must be a T* first: the T and its Object part may lie at
    // different addresses. The casts test nothing, so the object has to be a T.
    info.self = [](Object* o) -> void* { return static_cast<T*>(static_cast<Engine::Component*>(o)); };
    info.selfConst = [](const Object* o) -> const void* {
      return static_cast<const T*>(static_cast<const Engine::Component*>(o));
    };
    return Finish<T>(info);
  }

  // Works as Component does, but the factory hands out shared ownership. A concrete asset type
  // needs a default constructor, or this does not compile.
  template <typename T, typename Base = void>
  TypeBuilder<T> Asset(const std::string& name) {
    static_assert(std::is_base_of_v<ScriptableAsset, T>);
    TypeInfo& info = Prepare<T, Base>(name);
    if constexpr (!std::is_abstract_v<T>) info.createAsset = [] { return std::shared_ptr<ScriptableAsset>(std::make_shared<T>()); };
    info.self = [](Object* o) -> void* { return static_cast<T*>(static_cast<ScriptableAsset*>(o)); };
    info.selfConst = [](const Object* o) -> const void* {
      return static_cast<const T*>(static_cast<const ScriptableAsset*>(o));
    };
    return Finish<T>(info);
  }

  const TypeInfo* Find(const std::string& name) const;
  // Matches T exactly: a class that merely derives from a registered one gives null. FindByObject
  // does the same with the object's dynamic type.
  template <typename T> const TypeInfo* Find() const {
    auto it = m_byType.find(std::type_index(typeid(T)));
    return it == m_byType.end() ? nullptr : it->second;
  }
  const TypeInfo* FindByObject(const Object* o) const;

 private:
  template <typename T, typename Base>
  TypeInfo& Prepare(const std::string& name) {
    // Registering a name again refills the same TypeInfo, so pointers held by derived types and
    // callers stay valid.
    auto& slot = m_types[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    TypeInfo& info = *slot;
    info.name = name;
    info.fields.clear();
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      const TypeInfo* b = Find<Base>();
      if (!b) throw std::logic_error("type '" + name + "' registered before its base");
      info.base = b;
      // The fields are copied at this moment, so fields or bounds added to the base later do not
      // reach T.
      for (const FieldInfo& bf : b->fields) {
        FieldInfo f = bf;
        // The base's closure expects a Base*, while callers pass a T*. With several base classes
        // the two addresses can differ, so the pointer is converted before the call.
        f.read = [r = bf.read](void* self, const Json& v, ReadContext& ctx) {
          r(static_cast<void*>(static_cast<Base*>(static_cast<T*>(self))), v, ctx);
        };
        f.write = [w = bf.write](const void* self, WriteContext& ctx) {
          return w(static_cast<const void*>(static_cast<const Base*>(static_cast<const T*>(self))), ctx);
        };
        info.fields.push_back(std::move(f));
      }
    }
    m_byType[std::type_index(typeid(T))] = &info;
    return info;
  }
  template <typename T>
  TypeBuilder<T> Finish(TypeInfo& info) {
    TypeBuilder<T> b(info);
    // Runs Reflect just when T has one that accepts this builder. One inherited from a base that
    // takes the base's builder does not match; its fields came in through Prepare.
    if constexpr (requires(TypeBuilder<T>& tb) { T::Reflect(tb); }) T::Reflect(b);
    return b;
  }

  std::map<std::string, std::unique_ptr<TypeInfo>> m_types;
  std::map<std::type_index, TypeInfo*> m_byType;
};

// ---- serializers ----

namespace detail {
inline void Expect(bool ok, const char* what, const Json& v) {
  if (!ok) throw FieldError(std::string("expected ") + what + ", got " + v.dump());
}
inline float Num(const Json& v) {
  Expect(v.is_number(), "a number", v);
  return v.get<float>();
}
// The length must match exactly: for a Vector3 both [1, 2] and [1, 2, 3, 4] are refused. Callers
// index v afterwards, and reading past the end of a const Json array is undefined.
inline const Json& Elem(const Json& v, size_t n, const char* what) {
  Expect(v.is_array() && v.size() == n, what, v);
  return v;
}
}  // namespace detail

template <> struct Serializer<bool> {
  static void Read(const Json& v, bool& out, ReadContext&) {
    // Integers count as booleans, 0 as false and the rest as true; a float such as 1.0 is refused.
    detail::Expect(v.is_boolean() || v.is_number_integer(), "a boolean", v);
    out = v.is_boolean() ? v.get<bool>() : v.get<int64_t>() != 0;
  }
  static Json Write(bool v, WriteContext&) { return v; }
};

template <typename T>
struct Serializer<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& v, T& out, ReadContext&) {
    // A float without a fraction is accepted, so 3.0 reads as 3 while 3.5 is refused.
    detail::Expect(v.is_number_integer() || (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<int64_t>(v.get<double>()))),
                   "an integer", v);
    int64_t x = v.is_number_integer() ? v.get<int64_t>() : static_cast<int64_t>(v.get<double>());
    // Converting a larger unsigned value to int64_t would make it negative: 18446744073709551615
    // would come out as -1.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw FieldError("integer out of range: " + v.dump());
    // The upper limit is compared unsigned so that the one of a 64-bit unsigned T fits, and x > 0
    // keeps negative values out of that cast. For uint8_t, -1 fails the first test and 256 the
    // second.
    if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) || (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
      throw FieldError("integer out of range: " + v.dump());
    out = static_cast<T>(x);
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <typename T>
struct Serializer<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& v, T& out, ReadContext&) {
    detail::Expect(v.is_number(), "a number", v);
    out = v.get<T>();
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <typename E>
struct Serializer<E, std::enable_if_t<std::is_enum_v<E>>> {
  // Where names are registered, a string must match one exactly and a number still works. Write
  // gives the number in both cases, so a name read from JSON is written back as a number.
  static void Read(const Json& v, E& out, ReadContext&) {
    if constexpr (EnumNames<E>::available) {
      if (v.is_string()) {
        for (const auto& [val, nm] : EnumNames<E>::names)
          if (v.get<std::string>() == nm) { out = val; return; }
        throw FieldError("unknown enum value " + v.dump());
      }
    }
    detail::Expect(v.is_number_integer(), "an enum number", v);
    out = static_cast<E>(v.get<int64_t>());
  }
  static Json Write(E v, WriteContext&) { return static_cast<int64_t>(v); }
};

template <> struct Serializer<std::string> {
  static void Read(const Json& v, std::string& out, ReadContext&) {
    if (v.is_null()) { out.clear(); return; }
    detail::Expect(v.is_string(), "a string", v);
    out = v.get<std::string>();
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <> struct Serializer<Vector2> {
  static void Read(const Json& v, Vector2& o, ReadContext&) {
    detail::Elem(v, 2, "[x, y]");
    o = {detail::Num(v[0]), detail::Num(v[1])};
  }
  static Json Write(Vector2 v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <> struct Serializer<Vector3> {
  static void Read(const Json& v, Vector3& o, ReadContext&) {
    detail::Elem(v, 3, "[x, y, z]");
    o = {detail::Num(v[0]), detail::Num(v[1]), detail::Num(v[2])};
  }
  static Json Write(Vector3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct Serializer<Vector4> {
  static void Read(const Json& v, Vector4& o, ReadContext&) {
    detail::Elem(v, 4, "[x, y, z, w]");
    o = {detail::Num(v[0]), detail::Num(v[1]), detail::Num(v[2]), detail::Num(v[3])};
  }
  static Json Write(Vector4 v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Rotations as Euler degrees [x, y, z].
template <> struct Serializer<Quaternion> {
  static void Read(const Json& v, Quaternion& o, ReadContext&) {
    detail::Elem(v, 3, "Euler angles [x, y, z]");
    o = Quaternion::Euler(detail::Num(v[0]), detail::Num(v[1]), detail::Num(v[2]));
  }
  static Json Write(Quaternion q, WriteContext&) {
    Vector3 e = q.eulerAngles();
    return Json::array({e.x, e.y, e.z});
  }
};
/// Colours as [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB[AA]".
template <> struct Serializer<Color> {
  static void Read(const Json& v, Color& o, ReadContext&) {
    if (v.is_string()) {
      if (!Color::TryParseHtml(v.get<std::string>(), o)) throw FieldError("bad colour " + v.dump());
      return;
    }
    detail::Expect(v.is_array() && (v.size() == 3 || v.size() == 4), "a colour [r, g, b, a]", v);
    // Three entries mean opaque: alpha falls back to 1.
    o = {detail::Num(v[0]), detail::Num(v[1]), detail::Num(v[2]), v.size() == 4 ? detail::Num(v[3]) : 1.0f};
  }
  static Json Write(Color c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};
template <> struct Serializer<Rect> {
  static void Read(const Json& v, Rect& o, ReadContext&) {
    detail::Elem(v, 4, "a rectangle [x, y, width, height]");
    o = {detail::Num(v[0]), detail::Num(v[1]), detail::Num(v[2]), detail::Num(v[3])};
  }
  static Json Write(Rect r, WriteContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};
template <> struct Serializer<AnimationCurve> {
  static void Read(const Json& v, AnimationCurve& o, ReadContext&) {
    // The enclosing readers catch FieldError alone, so the curve's own exception is converted to
    // let them add the path.
    try {
      o = AnimationCurve::FromJson(v);
    } catch (const std::invalid_argument& e) {
      throw FieldError(e.what());
    }
  }
  static Json Write(const AnimationCurve& c, WriteContext&) { return c.ToJson(); }
};

template <typename T>
struct Serializer<std::vector<T>> {
  static void Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    if (v.is_null()) { out.clear(); return; }
    detail::Expect(v.is_array(), "an array", v);
    // Checked before the resize, so an oversized list costs no allocation here. The limit is
    // 1048576 entries.
    if (v.size() > detail::MAX_LIST_LENGTH)
      throw FieldError("a list of " + std::to_string(v.size()) + " entries; at most " + std::to_string(detail::MAX_LIST_LENGTH));
    // Cleared first so that resize creates new entries; a record would otherwise keep old values
    // for keys the JSON leaves out.
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        Serializer<T>::Read(v[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::vector<T>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(Serializer<T>::Write(x, ctx));
    return a;
  }
};

/// A fixed number of entries: the list must have exactly that many.
template <typename T, size_t N>
struct Serializer<std::array<T, N>> {
  static void Read(const Json& v, std::array<T, N>& out, ReadContext& ctx) {
    detail::Expect(v.is_array(), "an array", v);
    if (v.size() != N) throw FieldError("a list of " + std::to_string(v.size()) + " entries; exactly " + std::to_string(N) + " are needed");
    for (size_t i = 0; i < N; ++i) {
      try {
        Serializer<T>::Read(v[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::array<T, N>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(Serializer<T>::Write(x, ctx));
    return a;
  }
};

/// Object references inside the same file: {"ref": "id"}; an object id gives its transform
/// or a component of the wanted type; null for none.
template <typename T>
struct Serializer<Ref<T>> {
  // Tries the object itself, then its game object, so the id of one component can also lead to
  // another component on the same object. For a Ref to a Transform, the id of a game object gives
  // its transform. out is cleared first, so a failed read leaves it null.
  static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    out.reset();
    if (v.is_null()) return;
    // contains has to come before the lookup: on a const Json, operator[] with a missing key is
    // undefined.
    detail::Expect(v.is_object() && v.contains("ref") && v["ref"].is_string(), "a reference {\"ref\": \"id\"}", v);
    std::string id = v["ref"].get<std::string>();
    Object* o = ctx.findLocal ? ctx.findLocal(id) : nullptr;
    if (!o) throw FieldError("reference to unknown id '" + id + "'");
    if (T* t = dynamic_cast<T*>(o)) { out = Ref<T>(t); return; }
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) if (auto* c = dynamic_cast<Engine::Component*>(o)) go = c->gameObject();
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
      if (go) if (T* t = go->GetComponent<T>()) { out = Ref<T>(t); return; }
    } else if constexpr (std::is_same_v<T, GameObject>) {
      if (go) { out = Ref<T>(go); return; }
    }
    throw FieldError("reference '" + id + "' is not of the expected type");
  }
  static Json Write(const Ref<T>& r, WriteContext& ctx) {
    if (!r) return nullptr;
    // A target outside the written tree has no id and is written as null, so that link is gone
    // when the data is read back.
    std::string id = ctx.idOf ? ctx.idOf(r.get()) : std::string();
    if (id.empty()) return nullptr;
    return Json{{"ref", id}};
  }
};

/// Assets by resource path.
template <typename T>
struct Serializer<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(const Json& v, std::shared_ptr<T>& out, ReadContext& ctx) {
    out.reset();
    // Null and an empty path both mean no asset, which is not an error.
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
    detail::Expect(v.is_string(), "an asset path", v);
    std::string path = v.get<std::string>();
    std::shared_ptr<Asset> a = ctx.loadAsset ? ctx.loadAsset(path) : nullptr;
    if (!a) throw FieldError("asset not found: '" + path + "'");
    out = std::dynamic_pointer_cast<T>(a);
    if (!out) throw FieldError("asset '" + path + "' is not of the expected type");
  }
  static Json Write(const std::shared_ptr<T>& a, WriteContext&) { return a ? Json(a->path()) : Json(nullptr); }
};

/// Plain records with a static Reflect(TypeBuilder<S>&), read as JSON objects.
template <typename S>
struct Serializer<S, std::enable_if_t<std::is_class_v<S> && requires(TypeBuilder<S>& b) { S::Reflect(b); } &&
                                      !std::is_base_of_v<Object, S>>> {
  static const TypeInfo& Info() {
    // Built once, on first use. The builder ends with the lambda; the closures left in the fields
    // hold member pointers and checks, not the local i.
    static TypeInfo info = [] {
      TypeInfo i;
      TypeBuilder<S> b(i);
      S::Reflect(b);
      return i;
    }();
    return info;
  }
  static void Read(const Json& v, S& out, ReadContext& ctx) {
    detail::Expect(v.is_object(), "an object", v);
    // The keys drive the loop, so a field absent from the JSON keeps the value it already had,
    // while a key without a field is an error.
    for (auto it = v.begin(); it != v.end(); ++it) {
      const FieldInfo* f = Info().FindField(it.key());
      if (!f) throw FieldError("unknown field '" + it.key() + "'");
      // Nested levels add up to messages such as "points: [2]: x: expected a number, got null".
      try {
        f->read(&out, it.value(), ctx);
      } catch (const FieldError& e) {
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
  static Json Write(const S& s, WriteContext& ctx) {
    Json o = Json::object();
    for (const auto& f : Info().fields) o[f.name] = f.write(&s, ctx);
    return o;
  }
};

/// Layer masks: an int, or a list of layer names.
template <> struct Serializer<LayerMask> {
  static void Read(const Json& v, LayerMask& o, ReadContext&) {
    if (v.is_number_integer()) { o.value = v.get<int>(); return; }
    detail::Expect(v.is_array(), "a layer mask (number or list of layer names)", v);
    // The mask is rebuilt with one bit per name: layers 3 and 5 give 8 | 32 = 40. A repeated name
    // changes nothing, and an empty list gives 0.
    o.value = 0;
    for (const auto& n : v) {
      detail::Expect(n.is_string(), "a layer name", n);
      int i = LayerNames::NameToLayer(n.get<std::string>());
      if (i < 0) throw FieldError("unknown layer " + n.dump());
      o.value |= 1 << i;
    }
  }
  static Json Write(LayerMask m, WriteContext&) { return m.value; }
};

}  // namespace Engine
