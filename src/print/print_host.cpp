#include "print/print_host.h"

namespace kd {
namespace {

// The host of a run with no screen: no keys, no page display, every sheet goes on.
class QuietHost : public PrintHost {
public:
    bool checkForEsc() override { return false; }
    void showPageNumber(uint32_t) override {}
    bool promptNextSheet() override { return false; }
};

QuietHost quietHost;
PrintHost* installedHost = &quietHost;

}  // namespace

void setPrintHost(PrintHost* host) { installedHost = host ? host : &quietHost; }

PrintHost& printHost() { return *installedHost; }

}  // namespace kd
