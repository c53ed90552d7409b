# Steps of `cmake --install` that depend on where it installs: the prefix is known only then
# (--prefix), so they run at install time, included from install(CODE).

# `path` as one argument of a desktop entry's Exec key: in double quotes where it holds a
# character the entry's command line reserves (then \ " ` $ take a backslash), % doubled, and the
# backslashes escaped once more, as every string value of an entry escapes them.
function(vlt_exec_argument path out)
  set(arg "${path}")
  if(arg MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "%" "%%" arg "${arg}")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\n" "\\n" arg "${arg}")
  string(REPLACE "\t" "\\t" arg "${arg}")
  string(REPLACE "\r" "\\r" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# An install folder as it lands on disk (DESTDIR in front of an absolute one).
function(vlt_installed_path dir out)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(${out} "$ENV{DESTDIR}${dir}" PARENT_SCOPE)
endfunction()

# Before anything is installed: which of the folders the install writes into, or their parents,
# are not there yet. They are written, deepest first, one a line, to `list_file`, for an
# uninstall to remove once empty; folders an earlier install listed that are still there stay
# listed, since this install finds them only because that one made them.
function(vlt_record_new_folders list_file)
  set(made)
  if(EXISTS "${list_file}")
    file(STRINGS "${list_file}" earlier)
    foreach(d IN LISTS earlier)
      if(IS_DIRECTORY "${d}")
        list(APPEND made "${d}")
      endif()
    endforeach()
  endif()
  foreach(dir IN LISTS ARGN)
    vlt_installed_path("${dir}" d)
    cmake_path(NORMAL_PATH d)
    string(REGEX REPLACE "(.)/+$" "\\1" d "${d}")
    while(NOT EXISTS "${d}")
      list(APPEND made "${d}")
      cmake_path(GET d PARENT_PATH parent)
      if(parent STREQUAL d)
        break()
      endif()
      set(d "${parent}")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(SORT made ORDER DESCENDING)
  list(JOIN made "\n" text)
  if(made)
    string(APPEND text "\n")
  endif()
  file(WRITE "${list_file}" "${text}")
endfunction()

# The desktop entry `template` installed into `datadir`/applications, its Exec naming the
# launcher by its installed path in `bindir`, so that it starts without the folder on PATH.
# `staging`: a folder of the build where the entry is written first.
function(vlt_install_desktop_entry template bindir datadir staging)
  if(IS_ABSOLUTE "${bindir}")
    set(launcher "${bindir}/veltranis-configuratore-launcher")
  else()
    set(launcher "${CMAKE_INSTALL_PREFIX}/${bindir}/veltranis-configuratore-launcher")
  endif()
  vlt_exec_argument("${launcher}" exec)
  file(READ "${template}" entry)
  set(bare "\nExec=veltranis-configuratore-launcher\n")
  string(FIND "${entry}" "${bare}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${template} has no Exec line that names the launcher")
  endif()
  string(REPLACE "${bare}" "\nExec=${exec}\n" entry "${entry}")
  cmake_path(GET template FILENAME name)
  set(staged "${staging}/${name}")
  file(WRITE "${staged}" "${entry}")
  if(NOT IS_ABSOLUTE "${datadir}")
    set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
  endif()
  # file(INSTALL) puts DESTDIR in front itself, and lists the file in the install manifest.
  file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${staged}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
