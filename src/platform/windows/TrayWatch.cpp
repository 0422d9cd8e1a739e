#include "platform/TrayWatch.h"

#include <utility>

// Windows has its own notification area, which SDL's tray reaches.
struct TrayWatch::Native { };

std::unique_ptr<TrayWatch> TrayWatch::create()
{
    return nullptr;
}

TrayWatch::TrayWatch(std::unique_ptr<Native> native) : native(std::move(native)) { }

TrayWatch::~TrayWatch() = default;

bool TrayWatch::appeared()
{
    return false;
}
