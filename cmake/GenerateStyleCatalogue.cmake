# Turns the style table into the C++ class KQFlatSettingsCatalogue: a typed getter and
# setter per property, a static getter per token, the initial values, the lists of names
# and a lookup by name.
#
#   cmake -DTABLE=<table> -DHEADER=<out.h> -DSOURCE=<out.cpp> -P GenerateStyleCatalogue.cmake
#
# The table format is described at the top of resources/style/KQFlatSettings.txt. Any line
# that does not read as one of its forms, a repeated name, an unknown typeface and an alias
# that leads nowhere, in a circle or to a value of another kind fail.
#
# The table is read in two passes: the first records every line, the second follows the
# aliases, so an alias may name a token or property defined further down.

cmake_minimum_required(VERSION 3.25)

if(NOT TABLE OR NOT HEADER OR NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DTABLE=<table> -DHEADER=<out.h> -DSOURCE=<out.cpp> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(NAME_RE "[A-Za-z_][A-Za-z0-9_]*")
set(SPACE_RE "[ \t]+")
set(TOKEN_RE "(token${SPACE_RE})?")
set(FLAG_RE "(${SPACE_RE}(lazy|atomic))?")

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
  elseif(value MATCHES "^([0-9]+),([0-9]+),([0-9]+)(,([0-9]+))?$")
    set(components ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5})
    foreach(component ${components})
      if(component GREATER 255)
        fail("${line}" "colour component above 255")
      endif()
    endforeach()
    list(JOIN components ", " arguments)
    set(expr "QColor(${arguments})")
  else()
    fail("${line}" "unknown colour value '${value}'")
  endif()
  set(${out} "${expr}" PARENT_SCOPE)
endfunction()

# ---- first pass: every line becomes an entry -----------------------------------------
# entry_<name>_line, _kind (color | font | optfont | integer), _token (ON for a token),
# _flag ("" | lazy | atomic), and either _alias (the name it stands for) or _expr (its C++
# value, empty for unset).

set(names "")
set(property_names "")
set(token_names "")

# `token` is the line's "token " prefix, empty for a property.
macro(add_entry line token name kind flag)
  if("${name}" IN_LIST names)
    fail("${line}" "name '${name}' given twice")
  endif()
  list(APPEND names "${name}")
  if("${token}" STREQUAL "")
    list(APPEND property_names "${name}")
    set("entry_${name}_token" OFF)
  else()
    if(NOT "${flag}" STREQUAL "")
      fail("${line}" "a token takes no flag")
    endif()
    list(APPEND token_names "${name}")
    set("entry_${name}_token" ON)
  endif()
  set("entry_${name}_line" "${line}")
  set("entry_${name}_kind" "${kind}")
  set("entry_${name}_flag" "${flag}")
endmacro()

file(STRINGS "${TABLE}" lines ENCODING UTF-8)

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

  elseif(line MATCHES "^${TOKEN_RE}(color|font|integer)${SPACE_RE}(${NAME_RE})[ \t]*=[ \t]*(${NAME_RE})${FLAG_RE}$")
    set(name "${CMAKE_MATCH_3}")
    set(target "${CMAKE_MATCH_4}")
    add_entry("${line}" "${CMAKE_MATCH_1}" "${name}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_6}")
    if(NOT "${entry_${name}_flag}" STREQUAL "" AND NOT "${entry_${name}_kind}" STREQUAL "color")
      fail("${line}" "only a colour takes a flag")
    endif()
    set("entry_${name}_alias" "${target}")

  elseif(line MATCHES "^${TOKEN_RE}color${SPACE_RE}(${NAME_RE})${SPACE_RE}([A-Za-z0-9,]+)${FLAG_RE}$")
    set(name "${CMAKE_MATCH_2}")
    set(value "${CMAKE_MATCH_3}")
    add_entry("${line}" "${CMAKE_MATCH_1}" "${name}" color "${CMAKE_MATCH_5}")
    color_expression("${line}" "${value}" expr)
    if(expr STREQUAL "" AND entry_${name}_token)
      fail("${line}" "a token cannot be unset")
    endif()
    if(NOT "${entry_${name}_flag}" STREQUAL "" AND expr STREQUAL "")
      fail("${line}" "an unset colour cannot be ${entry_${name}_flag}")
    endif()
    set("entry_${name}_expr" "${expr}")

  elseif(line MATCHES "^${TOKEN_RE}font${SPACE_RE}(${NAME_RE})${SPACE_RE}unset$")
    set(name "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1)
      fail("${line}" "a token cannot be unset")
    endif()
    add_entry("${line}" "" "${name}" optfont "")
    set("entry_${name}_expr" "")

  elseif(line MATCHES "^${TOKEN_RE}font${SPACE_RE}(${NAME_RE})${SPACE_RE}([A-Za-z0-9_-]+)${SPACE_RE}([0-9]+)$")
    set(name "${CMAKE_MATCH_2}")
    set(face "${CMAKE_MATCH_3}")
    set(size "${CMAKE_MATCH_4}")
    if(NOT DEFINED "typeface_${face}")
      fail("${line}" "unknown typeface '${face}' (declare it with a typeface line first)")
    endif()
    add_entry("${line}" "${CMAKE_MATCH_1}" "${name}" font "")
    set("entry_${name}_expr" "typeface(${typeface_${face}}, ${size})")

  elseif(line MATCHES "^${TOKEN_RE}integer${SPACE_RE}(${NAME_RE})${SPACE_RE}(-?[0-9]+)$")
    set(name "${CMAKE_MATCH_2}")
    set(value "${CMAKE_MATCH_3}")
    add_entry("${line}" "${CMAKE_MATCH_1}" "${name}" integer "")
    set("entry_${name}_expr" "${value}")

  else()
    fail("${line}" "line not understood")
  endif()
endforeach()

list(LENGTH property_names count)
if(count EQUAL 0)
  fail("" "no property found")
endif()
list(LENGTH token_names token_count)

# ---- second pass: aliases take the value they lead to -----------------------------------

# Follows the aliases from `name` to a value: the value of the name it finally stands for.
# An alias must lead to a name of the table, never back to a name already passed, to a value
# of its own kind, and to a value that is set.
function(resolve_alias name)
  set(line "${entry_${name}_line}")
  set(kind "${entry_${name}_kind}")
  set(chain "${name}")
  set(current "${name}")
  while(DEFINED "entry_${current}_alias")
    set(target "${entry_${current}_alias}")
    if(NOT DEFINED "entry_${target}_kind")
      fail("${line}" "alias '${current}' stands for '${target}', which the table does not define")
    endif()
    if(target IN_LIST chain)
      list(APPEND chain "${target}")
      list(JOIN chain " -> " circle)
      fail("${line}" "circular alias: ${circle}")
    endif()
    list(APPEND chain "${target}")
    set(current "${target}")
  endwhile()
  set(target_kind "${entry_${current}_kind}")
  if(target_kind STREQUAL "optfont")
    set(target_kind font)
  endif()
  if(NOT target_kind STREQUAL kind)
    fail("${line}" "alias '${name}' is a ${kind} but '${current}' is a ${target_kind}")
  endif()
  if("${entry_${current}_expr}" STREQUAL "")
    fail("${line}" "alias '${name}' stands for '${current}', which is unset")
  endif()
  set("entry_${name}_expr" "${entry_${current}_expr}" PARENT_SCOPE)
endfunction()

foreach(name IN LISTS names)
  if(DEFINED "entry_${name}_alias")
    resolve_alias("${name}")
  endif()
endforeach()

# ---- the class ---------------------------------------------------------------------

set(declarations "")
set(token_declarations "")
set(members "")
set(initialisers "")
set(definitions "")
set(lookups "")
set(name_list "")
set(token_list "")

# The C++ type of a kind, the parameter of its setter and its value as a QVariant.
macro(kind_types kind getter)
  if("${kind}" STREQUAL "color")
    set(type "QColor")
    set(param "const QColor& value")
    set(to_variant "QVariant(${getter})")
  elseif("${kind}" STREQUAL "font")
    set(type "QFont")
    set(param "const QFont& value")
    set(to_variant "QVariant(${getter})")
  elseif("${kind}" STREQUAL "optfont")
    set(type "std::optional<QFont>")
    set(param "const std::optional<QFont>& value")
    set(to_variant "${getter} ? QVariant(*${getter}) : QVariant()")
  else()
    set(type "qint64")
    set(param "qint64 value")
    set(to_variant "QVariant(${getter})")
  endif()
endmacro()

foreach(name IN LISTS property_names)
  set(kind "${entry_${name}_kind}")
  set(flag "${entry_${name}_flag}")
  set(init "${entry_${name}_expr}")
  string(SUBSTRING "${name}" 0 1 first)
  string(SUBSTRING "${name}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(setter "set${first}${rest}")
  kind_types("${kind}" "s.${name}()")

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
endforeach()

foreach(name IN LISTS token_names)
  kind_types("${entry_${name}_kind}" "KQFlatSettingsCatalogue::${name}()")
  string(APPEND token_declarations "    static ${type} ${name}();\n")
  string(APPEND definitions
    "${type} KQFlatSettingsCatalogue::${name}() { return ${entry_${name}_expr}; }\n")
  string(APPEND lookups
    "        {QStringLiteral(\"${name}\"), [](const KQFlatSettingsCatalogue&) { return ${to_variant}; }},\n")
  string(APPEND token_list "        QStringLiteral(\"${name}\"),\n")
endforeach()

set(banner "// Generated by cmake/GenerateStyleCatalogue.cmake from resources/style/KQFlatSettings.txt.\n// Edit the table, not this file.\n")

file(WRITE "${HEADER}" "${banner}
#pragma once

#include <QColor>
#include <QFont>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <optional>

// Every property of the style table, with a getter and a setter each (main thread), and
// every token of the table, a fixed value with a static getter.
class KQFlatSettingsCatalogue {
public:
${declarations}
${token_declarations}
    // The names of all ${count} properties, in table order.
    static QStringList propertyNames();
    // The names of all ${token_count} tokens, in table order.
    static QStringList tokenNames();
    // The current value of the named property or the value of the named token; an invalid
    // QVariant for an unknown name or an unset optional font.
    QVariant valueForKey(const QString& key) const;

protected:
    // Sets every value of the table except the unset and lazily made ones.
    KQFlatSettingsCatalogue();

private:
    mutable QMutex atomicMutex_;
${members}};
")

file(WRITE "${SOURCE}" "${banner}
#include \"kit/style/KQFlatSettingsCatalogue.h\"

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

${definitions}
QStringList KQFlatSettingsCatalogue::propertyNames() {
    return {
${name_list}    };
}

QStringList KQFlatSettingsCatalogue::tokenNames() {
    return {
${token_list}    };
}

QVariant KQFlatSettingsCatalogue::valueForKey(const QString& key) const {
    using Getter = QVariant (*)(const KQFlatSettingsCatalogue&);
    static const QHash<QString, Getter> getters = {
${lookups}    };
    const auto getter = getters.constFind(key);
    return getter == getters.cend() ? QVariant() : (*getter)(*this);
}
")
