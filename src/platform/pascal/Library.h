#pragma once

#include "platform/pascal/Runtime.h"

#include <span>

namespace vintrak::platform::pascal {

class SymbolTable;

// One built-in routine: its declaration text and what it does. Arguments arrive converted to the
// declared types.
struct LibraryEntry {
    const char16_t *declaration;
    Value (*function)(Arguments &args);
};

std::span<const LibraryEntry> textRoutines();
std::span<const LibraryEntry> mathRoutines();
std::span<const LibraryEntry> dateRoutines();
std::span<const LibraryEntry> systemRoutines();

// Format's text from an "array of const" value.
QString formatWith(const QString &pattern, const Value &arguments, const format::FormatSettings &settings);

// Puts the built-in types, classes, constants and routines into a new engine.
void installLibrary(Runtime &runtime, SymbolTable &symbols);

} // namespace vintrak::platform::pascal
