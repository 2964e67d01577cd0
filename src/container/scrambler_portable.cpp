// The scrambler variants of processors without a vectorised path: the plain loop only.
#include "scrambler.h"

namespace folivra {

std::vector<ScramblerVariant> AvailableScramblerVariants() {
    return {ScramblerVariant::Portable};
}

std::uint16_t UnscrambleWith(ScramblerVariant, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t n, std::uint16_t key) {
    return UnscrambleReference(in, out, n, key);
}

}  // namespace folivra
