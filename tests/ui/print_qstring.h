#pragma once
// Failures show texts, not their UTF-16 units. GoogleTest finds this
// PrintTo by argument-dependent lookup: it stands in QString's namespace,
// the global one.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
