// Fixtures restore every global they change: a KeepGlobals member copies the
// globals it names when the fixture is made and puts them back when the
// fixture goes. Being made before SetUp, it also survives a test that calls
// SetUp again.
//   KeepGlobals Kept{Keep(Settings), Keep(CpuState), Keep(Memory.SaveRamMask)};
#pragma once
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

struct KeptBytes {
    void *At;
    std::vector<unsigned char> Copy;
};

template <typename T>
KeptBytes Keep(T &global)
{
    static_assert(std::is_trivially_copyable_v<T>, "kept byte for byte");
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&global);
    return {&global, std::vector<unsigned char>(bytes, bytes + sizeof(T))};
}

class KeepGlobals {
public:
    KeepGlobals(std::initializer_list<KeptBytes> kept) : Kept(kept) {}
    ~KeepGlobals()
    {
        for (const KeptBytes &k : Kept)
            std::memcpy(k.At, k.Copy.data(), k.Copy.size());
    }
    KeepGlobals(const KeepGlobals &) = delete;
    KeepGlobals &operator=(const KeepGlobals &) = delete;

private:
    std::vector<KeptBytes> Kept;
};
