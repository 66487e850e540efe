#include "Platform/Input/tqPadDevice.h"

namespace
{
class EvdevSource : public tqPadSource
{
public:
    std::vector<std::unique_ptr<tqPadDevice>> enumerate(tqInt32) override { return {}; }
};
} // namespace

std::unique_ptr<tqPadSource> tqPadCreateEvdevSource()
{
    return std::make_unique<EvdevSource>();
}
