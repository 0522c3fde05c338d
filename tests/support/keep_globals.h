// Fixtures restore every global they change: a KeepGlobal member copies one
// global when the fixture is made and puts it back when the fixture goes.
// Being made before SetUp, it also survives a test that calls SetUp again.
#pragma once
#include <cstring>
#include <memory>
#include <type_traits>

template <typename T>
class KeepGlobal {
    static_assert(std::is_trivially_copyable_v<T>, "kept byte for byte");

public:
    explicit KeepGlobal(T &global) : Global(global) { std::memcpy(Copy.get(), &global, sizeof(T)); }
    ~KeepGlobal() { std::memcpy(&Global, Copy.get(), sizeof(T)); }
    KeepGlobal(const KeepGlobal &) = delete;
    KeepGlobal &operator=(const KeepGlobal &) = delete;

private:
    T &Global;
    std::unique_ptr<unsigned char[]> Copy = std::make_unique<unsigned char[]>(sizeof(T));
};
