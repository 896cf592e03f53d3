// A shared library the program opens itself the first time a print, a PDF or a queue
// needs it, so that a run that prints nothing does not map it and all it brings (libcups
// and libcairo bring most of the program's libraries). A library is named by the soname
// it was built against; the functions the program calls are listed once and each takes
// its type from the library's own header, so no signature is written again:
//
//   #define KD_PAPER_FUNCTIONS(F) F(paperinit) F(paperdone)
//   KD_LIBRARY_TABLE(PaperLibrary, KD_PAPER_FUNCTIONS);
//   const PaperLibrary& paper() { static const PaperLibrary table("libpaper.so.1"); return table; }
//
// and the calls go through the table: paper().paperinit(). The static is made once, by
// the first call from whichever thread, and every later call only tests its guard.
#pragma once

#include <string>

namespace kd::dos {

class SharedLibrary {
public:
    // Opens the library; it stays open for the program's life.
    explicit SharedLibrary(const char* soname);

    // Looks up a function: nullptr, and the library unusable, when it has none of that name.
    template <class Function>
    void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(address(name));
    }

    // "" when the library is open and has every function looked up; otherwise why not, as
    // the user is told.
    const std::string& whyNot() const { return whyNot_; }

private:
    void* address(const char* name);

    const char* soname_;
    void* handle_ = nullptr;
    std::string whyNot_;
};

// The table type NAME: one member for each function LIST names, of the type its header
// declares, filled when the table is made from the library of that soname. usable() is
// false, and whyNot says why, when the library cannot be opened or lacks one of them.
#define KD_LIBRARY_TABLE(NAME, LIST)                   \
    struct NAME {                                      \
        LIST(KD_LIBRARY_MEMBER)                        \
        std::string whyNot;                            \
        explicit NAME(const char* soname) {            \
            ::kd::dos::SharedLibrary opened(soname);   \
            LIST(KD_LIBRARY_FIND)                      \
            whyNot = opened.whyNot();                  \
        }                                              \
        bool usable() const { return whyNot.empty(); } \
    }
#define KD_LIBRARY_MEMBER(function) decltype(&::function) function = nullptr;
#define KD_LIBRARY_FIND(function) opened.find(this->function, #function);

}  // namespace kd::dos
