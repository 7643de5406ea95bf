#include "FontAccess.h"

#include <atomic>

namespace fontaccess {

// Set by InstallFontAccess (FontAccessGui.cpp).
std::atomic<const TFontAccess *> installed{nullptr};

}  // namespace fontaccess

const TFontAccess *FontAccess()
{
    return fontaccess::installed.load(std::memory_order_acquire);
}
