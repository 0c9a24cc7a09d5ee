#pragma once

#include <cstddef>

namespace halvo
{

/** True when an XML text declares a document type or an entity ("<!DOCTYPE", "<!ENTITY", in
    any letter case, anywhere in the text).

    The framework's XML reader expands the entities a document type declares, recursively and
    without a limit, so one entity that names itself overflows the stack of whoever reads it: a
    host restoring a project, the standalone reading its settings at every start. This project
    never writes a declaration, so a text holding one is refused before it is parsed. Texts
    that are not UTF-8 are looked at byte by byte, which finds the declaration all the same. */
bool declaresDocumentType (const char* text, size_t length) noexcept;

} // namespace halvo
