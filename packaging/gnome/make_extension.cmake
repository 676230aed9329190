# Makes the extension for one generation of GNOME Shell, in OUTPUT (a folder named after the
# extension's uuid), from the sources in SOURCE:
#   cmake -DSOURCE=... -DOUTPUT=... -DGENERATION=43|45 -P make_extension.cmake
# 43 (GNOME Shell 43 and 44) takes the sources as they are, scripts of the shell's legacy
# importer. 45 (GNOME Shell 45 and later) loads extensions as modules: each part becomes one, its
# imports written as module imports, and extension-45.js becomes extension.js.
cmake_minimum_required(VERSION 3.25)
set(parts idleStarter.js saverControl.js saverRun.js saverService.js)
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/schemas)
file(COPY ${SOURCE}/schemas/org.gnome.shell.extensions.kivsaver.gschema.xml
  DESTINATION ${OUTPUT}/schemas)
file(READ ${SOURCE}/metadata.json metadata)
if(GENERATION STREQUAL 43)
  foreach(part extension.js ${parts})
    file(COPY ${SOURCE}/${part} DESTINATION ${OUTPUT})
  endforeach()
  file(WRITE ${OUTPUT}/metadata.json "${metadata}")
  return()
elseif(NOT GENERATION STREQUAL 45)
  message(FATAL_ERROR "GENERATION is 43 or 45, not '${GENERATION}'")
endif()

foreach(part ${parts})
  file(READ ${SOURCE}/${part} text)
  string(REGEX REPLACE "'use strict';\n/\\* exported [A-Za-z, ]+ \\*/\n" "" text "${text}")
  # const {A, B} = imports.gi;  ->  import A from 'gi://A'; import B from 'gi://B';
  if(text MATCHES "const {([A-Za-z, ]+)} = imports\\.gi;\n")
    string(REPLACE ", " ";" names "${CMAKE_MATCH_1}")
    set(gi "")
    foreach(name ${names})
      string(APPEND gi "import ${name} from 'gi://${name}';\n")
    endforeach()
    string(REGEX REPLACE "const {[A-Za-z, ]+} = imports\\.gi;\n" "${gi}" text "${text}")
  endif()
  # The extension's own parts are found through its folder, not through the shell's utilities.
  string(REGEX REPLACE "const ExtensionUtils = [^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "const Me = [^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "const ([A-Za-z]+) = imports\\.(ui|misc)\\.([A-Za-z]+);"
    "import * as \\1 from 'resource:///org/gnome/shell/\\2/\\3.js';" text "${text}")
  string(REGEX REPLACE "const {([A-Za-z]+)} = Me\\.imports\\.([A-Za-z]+);"
    "import {\\1} from './\\2.js';" text "${text}")
  string(REGEX REPLACE "\nvar ([A-Za-z]+) = class" "\nexport const \\1 = class" text "${text}")
  if(text MATCHES "imports\\.|\nvar ")
    message(FATAL_ERROR "${part}: a legacy import or export is left for GNOME Shell 45")
  endif()
  file(WRITE ${OUTPUT}/${part} "${text}")
endforeach()
file(COPY_FILE ${SOURCE}/../extension-45.js ${OUTPUT}/extension.js)
string(REPLACE "\"shell-version\": [\"43\", \"44\"]" "\"shell-version\": [\"45\", \"46\", \"47\", \"48\"]"
  metadata "${metadata}")
file(WRITE ${OUTPUT}/metadata.json "${metadata}")
