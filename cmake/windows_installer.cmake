# Makes the Windows installer of a cross build: cmake -DBUILD=<build folder>
# -DSOURCE=<source folder> -DVERSION=<x.y.z> -DMAKENSIS=<makensis> -P this file.
# The program is installed stripped into a staging folder, as for the zip; the
# installer script gets one File line and one Delete line per staged file.
cmake_minimum_required(VERSION 3.25)
set(work "${BUILD}/installer")
set(stage "${work}/stage")
file(REMOVE_RECURSE "${work}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${stage}" --strip
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Could not stage the install in ${stage}")
endif()
# The portable copy's results folder: an installed copy keeps each user's
# reports in that user's documents.
file(REMOVE_RECURSE "${stage}/User Results")

file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/*")
list(SORT files)
set(install_lines "")
set(uninstall_lines "")
set(dirs "")
set(size 0)
set(last_dir "-")
foreach(file IN LISTS files)
  get_filename_component(dir "${file}" DIRECTORY)
  string(REPLACE "/" "\\" win "${file}")
  string(REPLACE "/" "\\" win_dir "${dir}")
  if(NOT dir STREQUAL last_dir)
    set(last_dir "${dir}")
    if(dir)
      string(APPEND install_lines "SetOutPath \"$INSTDIR\\${win_dir}\"\n")
      list(APPEND dirs "${win_dir}")
    else()
      string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
    endif()
  endif()
  string(APPEND install_lines "File \"${stage}/${file}\"\n")
  string(APPEND uninstall_lines "Delete \"$INSTDIR\\${win}\"\n")
  file(SIZE "${stage}/${file}" bytes)
  math(EXPR size "${size} + ${bytes}")
endforeach()
# Deepest folders first; RMDir leaves a folder that still holds anything.
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
  string(APPEND uninstall_lines "RMDir \"$INSTDIR\\${dir}\"\n")
endforeach()
file(WRITE "${work}/files.nsh" "${install_lines}")
file(WRITE "${work}/unfiles.nsh" "${uninstall_lines}")
math(EXPR size_kb "(${size} + 1023) / 1024")

set(out "${BUILD}/Framewise-${VERSION}-win64-setup.exe")
execute_process(COMMAND "${MAKENSIS}" -V2 -DVERSION=${VERSION} -DOUTFILE=${out}
                        -DFILES=${work}/files.nsh -DUNFILES=${work}/unfiles.nsh
                        -DMARKER=${SOURCE}/packaging/system-wide -DLICENSE=${SOURCE}/LICENSE
                        -DSIZE_KB=${size_kb} ${SOURCE}/packaging/windows/framewise.nsi
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()
message(STATUS "Installer: ${out}")
