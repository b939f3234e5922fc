cmake_minimum_required(VERSION 3.20)
# Makes a delay-load import library for one system library from mingw's ordinary import
# library: the functions are the same, but the library is loaded at the first call instead of
# when the program starts.
#   cmake -DNM=... -DDLLTOOL=... -DIMPLIB=.../libNAME.a -DDLL=NAME.dll -DDEF=... -DOUT=... -P
execute_process(COMMAND ${NM} ${IMPLIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${IMPLIB}")
endif()
string(REGEX MATCHALL "I __imp__?[A-Za-z0-9_@]+" imports "${symbols}")
set(lines "LIBRARY ${DLL}\nEXPORTS\n")
set(seen "")
foreach(entry ${imports})
  # 32-bit names carry a leading underscore and their @N decoration; 64-bit names neither.
  string(REGEX REPLACE "^I __imp_" "" name "${entry}")
  if(name MATCHES "@[0-9]+$")
    string(REGEX REPLACE "^_" "" name "${name}")
  endif()
  if(NOT name IN_LIST seen)
    list(APPEND seen "${name}")
    string(APPEND lines "  ${name}\n")
  endif()
endforeach()
file(WRITE ${DEF} "${lines}")
execute_process(COMMAND ${DLLTOOL} --kill-at --input-def ${DEF} --dllname ${DLL}
                        --output-delaylib ${OUT}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dlltool failed for ${DLL}")
endif()
