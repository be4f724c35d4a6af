/*
 * Hands out the installed library when there is one, otherwise a Qt one built on first need and
 * then kept.
 */
#include "preview/ResourceLibrary.h"

#include "preview/QtResourceLibrary.h"

namespace {
ResourceLibrary* installed = nullptr;
}

ResourceLibrary& ResourceLibrary::instance()
{
    if (installed)
        return *installed;
    static QtResourceLibrary qtLibrary;
    return qtLibrary;
}

void ResourceLibrary::install(ResourceLibrary* library)
{
    installed = library;
}
