# Writes OUT, the number of the mail module's interface: a hash of the headers (HEADERS, split
# by "|") whose types pass between the program and the module. The program refuses a module
# built with another number.
string(REPLACE "|" ";" headers "${HEADERS}")
set(text "")
foreach(header IN LISTS headers)
  file(READ "${header}" part)
  string(APPEND text "${part}")
endforeach()
string(SHA256 hash "${text}")
string(SUBSTRING "${hash}" 0 16 number)
set(content "#pragma once\n\n// Made by scripts/mail-module-interface.cmake from the headers that the program and\n// the mail module share; compiled into both, compared when the module is loaded.\n#include <QtGlobal>\n\nconstexpr quint64 MailModuleInterface = 0x${number}ULL;\n")
file(WRITE "${OUT}" "${content}")
