#pragma once
// A symbol of a library opened with dlopen, into a typed slot.
#include <dlfcn.h>

#include <string>

namespace plat {

// False, with dlerror's words (or the name) in `error`, when the library lacks it.
template <class F>
bool resolveSymbol(void* lib, const char* name, F& slot, std::string& error) {
    dlerror();
    void* p = dlsym(lib, name);
    if (!p) {
        const char* why = dlerror();
        error = why ? why : std::string("no symbol ") + name;
        return false;
    }
    slot = reinterpret_cast<F>(p);
    return true;
}

}  // namespace plat
