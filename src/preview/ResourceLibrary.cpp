#include "preview/ResourceLibrary.h"

namespace {
ResourceLibrary* installed = nullptr;
}

ResourceLibrary& ResourceLibrary::instance()
{
    Q_ASSERT_X(installed, "ResourceLibrary", "no resource library installed");
    return *installed;
}

void ResourceLibrary::install(ResourceLibrary* library)
{
    installed = library;
}
