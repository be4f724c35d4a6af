#pragma once

#include "preview/ResourceLibrary.h"

// Installs a resource library for the life of a scope and puts the previous one back.
class ScopedResourceLibrary
{
public:
    explicit ScopedResourceLibrary(ResourceLibrary& library) : m_previous(&ResourceLibrary::instance())
    {
        ResourceLibrary::install(&library);
    }
    ~ScopedResourceLibrary() { ResourceLibrary::install(m_previous); }
    ScopedResourceLibrary(const ScopedResourceLibrary&) = delete;
    ScopedResourceLibrary& operator=(const ScopedResourceLibrary&) = delete;

private:
    ResourceLibrary* m_previous;
};
