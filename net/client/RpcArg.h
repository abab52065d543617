#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "net/client/WireMath.h"
#include "net/protocol/Value.h"

namespace net {

// How one C++ argument type of a remote call travels as a protocol value. Types match
// exactly: a handler declared with int16_t refuses an i32, so both ends agree on the
// narrow types the game chose. An unsupported type fails to compile here.
template <class T>
struct RpcArg;

// Types a Value holds as they are.
template <class T, ValueType Tag>
struct RpcArgStored {
    static Value ToValue(const T& v) { return Value(v); }
    static bool FromValue(const Value& v, T& out) {
        const T* p = v.Get<T>();
        if (p) out = *p;
        return p != nullptr;
    }
    static std::string TypeName() { return ValueTypeName(Tag); }
};

template <> struct RpcArg<uint8_t> : RpcArgStored<uint8_t, ValueType::U8> {};
template <> struct RpcArg<int16_t> : RpcArgStored<int16_t, ValueType::I16> {};
template <> struct RpcArg<int32_t> : RpcArgStored<int32_t, ValueType::I32> {};
template <> struct RpcArg<float> : RpcArgStored<float, ValueType::F32> {};
template <> struct RpcArg<double> : RpcArgStored<double, ValueType::F64> {};
template <> struct RpcArg<bool> : RpcArgStored<bool, ValueType::Bool> {};
template <> struct RpcArg<std::string> : RpcArgStored<std::string, ValueType::String> {};
template <> struct RpcArg<Vec3> : RpcArgStored<Vec3, ValueType::Vec3> {};
template <> struct RpcArg<Quat> : RpcArgStored<Quat, ValueType::Quat> {};
// Bytes is std::vector<uint8_t>: a byte array, never an array of u8 values.
template <> struct RpcArg<Bytes> : RpcArgStored<Bytes, ValueType::Bytes> {};
template <> struct RpcArg<Array> : RpcArgStored<Array, ValueType::Array> {};
template <> struct RpcArg<Table> : RpcArgStored<Table, ValueType::Table> {};

// A handler that takes any value checks it itself.
template <>
struct RpcArg<Value> {
    static Value ToValue(const Value& v) { return v; }
    static bool FromValue(const Value& v, Value& out) {
        out = v;
        return true;
    }
    static std::string TypeName() { return "any"; }
};

// A string literal at the call site.
template <>
struct RpcArg<const char*> {
    static Value ToValue(const char* v) { return Value(v); }
    static std::string TypeName() { return ValueTypeName(ValueType::String); }
};

template <>
struct RpcArg<glm::vec3> {
    static Value ToValue(const glm::vec3& v) { return Value(ToWire(v)); }
    static bool FromValue(const Value& v, glm::vec3& out) {
        const Vec3* p = v.AsVec3();
        if (p) out = FromWire(*p);
        return p != nullptr;
    }
    static std::string TypeName() { return ValueTypeName(ValueType::Vec3); }
};

template <>
struct RpcArg<glm::quat> {
    static Value ToValue(const glm::quat& q) { return Value(ToWire(q)); }
    static bool FromValue(const Value& v, glm::quat& out) {
        const Quat* p = v.AsQuat();
        if (p) out = FromWire(*p);
        return p != nullptr;
    }
    static std::string TypeName() { return ValueTypeName(ValueType::Quat); }
};

// A typed list travels as an array; every element must have the element type.
template <class T>
struct RpcArg<std::vector<T>> {
    static Value ToValue(const std::vector<T>& list) {
        Array a;
        a.reserve(list.size());
        for (const T& item : list) a.push_back(RpcArg<T>::ToValue(item));
        return Value(std::move(a));
    }
    static bool FromValue(const Value& v, std::vector<T>& out) {
        const Array* a = v.AsArray();
        if (!a) return false;
        out.clear();
        out.reserve(a->size());
        for (const Value& item : *a) {
            T element{};
            if (!RpcArg<T>::FromValue(item, element)) return false;
            out.push_back(std::move(element));
        }
        return true;
    }
    static std::string TypeName() { return "array of " + RpcArg<T>::TypeName(); }
};

}  // namespace net
