#include "platform/shared_library.h"

#include <dlfcn.h>

namespace kd::dos {
namespace {

constexpr const char* CANNOT_LOAD = "the print library cannot be loaded: ";

}  // namespace

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // Bound as the functions are first called, as the loader would have done.
    handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* error = dlerror();
        whyNot_ = std::string(CANNOT_LOAD) + (error ? error : soname);
    }
}

void* SharedLibrary::address(const char* name) {
    if (!handle_) return nullptr;
    void* found = dlsym(handle_, name);
    if (!found && whyNot_.empty()) whyNot_ = std::string(CANNOT_LOAD) + soname_ + " has no function " + name;
    return found;
}

}  // namespace kd::dos
