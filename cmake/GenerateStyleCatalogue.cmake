# Turns the style table into the C++ class KQFlatSettingsCatalogue: a typed getter and
# setter per property, the initial values, the list of property names and a lookup by name.
#
#   cmake -DTABLE=<table> -DHEADER=<out.h> -DSOURCE=<out.cpp> -P GenerateStyleCatalogue.cmake
#
# The table format is described at the top of resources/style/KQFlatSettings.txt. Any line
# that does not read as one of its forms, a repeated name or an unknown typeface fails.

cmake_minimum_required(VERSION 3.25)

if(NOT TABLE OR NOT HEADER OR NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DTABLE=<table> -DHEADER=<out.h> -DSOURCE=<out.cpp> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(NAME_RE "[A-Za-z_][A-Za-z0-9_]*")
set(SPACE_RE "[ \t]+")

function(fail line why)
  message(FATAL_ERROR "${TABLE}: ${why}\n  in line: ${line}")
endfunction()

# The C++ expression of a colour value of the table; empty for "unset".
function(color_expression line value out)
  if(value STREQUAL "white")
    set(expr "QColor(255, 255, 255)")
  elseif(value STREQUAL "black")
    set(expr "QColor(0, 0, 0)")
  elseif(value STREQUAL "clear")
    set(expr "QColor(0, 0, 0, 0)")
  elseif(value STREQUAL "systemGrey")
    set(expr "QColor::fromRgbF(0.5f, 0.5f, 0.5f)")
  elseif(value STREQUAL "unset")
    set(expr "")
  elseif(value MATCHES "^([0-9]+),([0-9]+),([0-9]+)$")
    foreach(component ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
      if(component GREATER 255)
        fail("${line}" "colour component above 255")
      endif()
    endforeach()
    set(expr "QColor(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3})")
  else()
    fail("${line}" "unknown colour value '${value}'")
  endif()
  set(${out} "${expr}" PARENT_SCOPE)
endfunction()

file(STRINGS "${TABLE}" lines ENCODING UTF-8)

set(names "")
set(declarations "")
set(members "")
set(initialisers "")
set(definitions "")
set(lookups "")
set(name_list "")

# Records one property: its declarations, member, definitions and lookup entry.
# kind: color | font | optfont | integer; flag: "" | lazy | atomic; init: C++ expression or "".
macro(add_property line name kind flag init)
  if("${name}" IN_LIST names)
    fail("${line}" "property '${name}' given twice")
  endif()
  list(APPEND names "${name}")
  string(SUBSTRING "${name}" 0 1 first)
  string(SUBSTRING "${name}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(setter "set${first}${rest}")

  if("${kind}" STREQUAL "color")
    set(type "QColor")
    set(param "const QColor& value")
    set(to_variant "QVariant(s.${name}())")
  elseif("${kind}" STREQUAL "font")
    set(type "QFont")
    set(param "const QFont& value")
    set(to_variant "QVariant(s.${name}())")
  elseif("${kind}" STREQUAL "optfont")
    set(type "std::optional<QFont>")
    set(param "const std::optional<QFont>& value")
    set(to_variant "s.${name}() ? QVariant(*s.${name}()) : QVariant()")
  else()
    set(type "qint64")
    set(param "qint64 value")
    set(to_variant "QVariant(s.${name}())")
  endif()

  string(APPEND declarations "    ${type} ${name}() const;\n    void ${setter}(${param});\n")
  if("${flag}" STREQUAL "lazy")
    string(APPEND members "    mutable ${type} ${name}_;\n")
    string(APPEND definitions
      "${type} KQFlatSettingsCatalogue::${name}() const {\n"
      "    if (!${name}_.isValid())\n        ${name}_ = ${init};\n    return ${name}_;\n}\n"
      "void KQFlatSettingsCatalogue::${setter}(${param}) { ${name}_ = value; }\n\n")
  elseif("${flag}" STREQUAL "atomic")
    string(APPEND members "    ${type} ${name}_;\n")
    string(APPEND initialisers "    ${name}_ = ${init};\n")
    string(APPEND definitions
      "${type} KQFlatSettingsCatalogue::${name}() const {\n"
      "    QMutexLocker lock(&atomicMutex_);\n    return ${name}_;\n}\n"
      "void KQFlatSettingsCatalogue::${setter}(${param}) {\n"
      "    QMutexLocker lock(&atomicMutex_);\n    ${name}_ = value;\n}\n\n")
  else()
    string(APPEND members "    ${type} ${name}_;\n")
    if(NOT "${init}" STREQUAL "")
      string(APPEND initialisers "    ${name}_ = ${init};\n")
    endif()
    string(APPEND definitions
      "${type} KQFlatSettingsCatalogue::${name}() const { return ${name}_; }\n"
      "void KQFlatSettingsCatalogue::${setter}(${param}) { ${name}_ = value; }\n\n")
  endif()
  string(APPEND lookups
    "        {QStringLiteral(\"${name}\"), [](const KQFlatSettingsCatalogue& s) { return ${to_variant}; }},\n")
  string(APPEND name_list "        QStringLiteral(\"${name}\"),\n")
endmacro()

foreach(raw IN LISTS lines)
  string(STRIP "${raw}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()

  if(line MATCHES "^typeface${SPACE_RE}([A-Za-z0-9_-]+)${SPACE_RE}\"([^\"]+)\"${SPACE_RE}(light|normal|bold)$")
    set(face "${CMAKE_MATCH_1}")
    if(DEFINED "typeface_${face}")
      fail("${line}" "typeface '${face}' given twice")
    endif()
    if(CMAKE_MATCH_3 STREQUAL "light")
      set(weight "QFont::Light")
    elseif(CMAKE_MATCH_3 STREQUAL "bold")
      set(weight "QFont::Bold")
    else()
      set(weight "QFont::Normal")
    endif()
    set("typeface_${face}" "QStringLiteral(\"${CMAKE_MATCH_2}\"), ${weight}")

  elseif(line MATCHES "^color${SPACE_RE}(${NAME_RE})${SPACE_RE}([A-Za-z0-9,]+)(${SPACE_RE}(lazy|atomic))?$")
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    set(flag "${CMAKE_MATCH_4}")
    color_expression("${line}" "${value}" expr)
    if(flag AND expr STREQUAL "")
      fail("${line}" "an unset colour cannot be ${flag}")
    endif()
    add_property("${line}" "${name}" color "${flag}" "${expr}")

  elseif(line MATCHES "^font${SPACE_RE}(${NAME_RE})${SPACE_RE}unset$")
    add_property("${line}" "${CMAKE_MATCH_1}" optfont "" "")

  elseif(line MATCHES "^font${SPACE_RE}(${NAME_RE})${SPACE_RE}([A-Za-z0-9_-]+)${SPACE_RE}([0-9]+)$")
    set(name "${CMAKE_MATCH_1}")
    set(face "${CMAKE_MATCH_2}")
    set(size "${CMAKE_MATCH_3}")
    if(NOT DEFINED "typeface_${face}")
      fail("${line}" "unknown typeface '${face}' (declare it with a typeface line first)")
    endif()
    add_property("${line}" "${name}" font "" "typeface(${typeface_${face}}, ${size})")

  elseif(line MATCHES "^integer${SPACE_RE}(${NAME_RE})${SPACE_RE}(-?[0-9]+)$")
    add_property("${line}" "${CMAKE_MATCH_1}" integer "" "${CMAKE_MATCH_2}")

  else()
    fail("${line}" "line not understood")
  endif()
endforeach()

list(LENGTH names count)
if(count EQUAL 0)
  fail("" "no property found")
endif()

set(banner "// Generated by cmake/GenerateStyleCatalogue.cmake from resources/style/KQFlatSettings.txt.\n// Edit the table, not this file.\n")

file(WRITE "${HEADER}" "${banner}
#pragma once

#include <QColor>
#include <QFont>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <optional>

// Every property of the style table, with a getter and a setter each (main thread).
class KQFlatSettingsCatalogue {
public:
${declarations}
    // The names of all ${count} properties, in table order.
    static QStringList propertyNames();
    // The current value of the named property; an invalid QVariant for an unknown name or
    // an unset optional font.
    QVariant valueForKey(const QString& key) const;

protected:
    // Sets every value of the table except the unset and lazily made ones.
    KQFlatSettingsCatalogue();

private:
    mutable QMutex atomicMutex_;
${members}};
")

file(WRITE "${SOURCE}" "${banner}
#include \"shell/style/KQFlatSettingsCatalogue.h\"

#include <QHash>

namespace {

// A font of the table: one point of the table is one logical pixel of the window.
QFont typeface(const QString& family, QFont::Weight weight, int points) {
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(points);
    return font;
}

} // namespace

KQFlatSettingsCatalogue::KQFlatSettingsCatalogue() {
${initialisers}}

${definitions}QStringList KQFlatSettingsCatalogue::propertyNames() {
    return {
${name_list}    };
}

QVariant KQFlatSettingsCatalogue::valueForKey(const QString& key) const {
    using Getter = QVariant (*)(const KQFlatSettingsCatalogue&);
    static const QHash<QString, Getter> getters = {
${lookups}    };
    const auto getter = getters.constFind(key);
    return getter == getters.cend() ? QVariant() : (*getter)(*this);
}
")
