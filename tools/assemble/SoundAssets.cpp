#include "assemble/Assets.h"

namespace assemble {

const std::vector<GeneratedAsset>& soundAssets()
{
    static const std::vector<GeneratedAsset> assets = {};
    return assets;
}

} // namespace assemble
