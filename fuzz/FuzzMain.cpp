// The libFuzzer entry of a fuzz program: the one target linked beside it.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto run = []
    {
        quenrith::fuzz::check (quenrith::fuzz::targets().size() == 1, "a fuzz program links exactly one target");
        return quenrith::fuzz::targets().front().run;
    }();
    run (data, size);
    return 0;
}
