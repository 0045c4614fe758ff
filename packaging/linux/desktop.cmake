# The drill on a Linux desktop: its entry in the menus, its listing in the software
# centres (AppStream metainfo) and its icon in the hicolor theme, all three under
# one reverse-DNS id. Installed by the .deb, the tarball and a plain install alike.
#
# The id is the reverse of zgjidhe.invalid, the domain of the packages' contact
# address: the project has no domain nor a hosted repository of its own, and a
# name under .invalid, which is reserved and never registered, can be taken from it
# by no one. Menus, panels' favourites and software centres know the drill by it,
# so it must not change; should the project get a domain of its own, the metainfo
# under the new id names this one in <replaces>, so that nothing is lost.
set(ZGJIDHE_APP_ID invalid.zgjidhe.zgjidhe)

# The metainfo's releases, newest first, from the Debian changelog, so that the
# version and the date are written once: each entry's version, the date of its
# trailer line, and its items as a list. The changelog's semicolons stand in for
# themselves as a control character while its lines are a CMake list.
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" changelog "${changelog}")
string(REPLACE "\n" ";" changelog "${changelog}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(releases)
foreach(line IN LISTS changelog)
  string(REPLACE "&" "&amp${semicolon}" line "${line}")
  string(REPLACE "<" "&lt${semicolon}" line "${line}")
  string(REPLACE ">" "&gt${semicolon}" line "${line}")
  if(line MATCHES "^${PROJECT_NAME} \\(([^)]+)\\) ")
    set(version ${CMAKE_MATCH_1})
    set(items)
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND items "</li>\n          <li>${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)")
    string(APPEND items " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    list(FIND months ${CMAKE_MATCH_2} month)
    set(year ${CMAKE_MATCH_3})
    math(EXPR month "${month} + 1")
    foreach(part IN ITEMS month day)
      string(LENGTH ${${part}} digits)
      if(digits EQUAL 1)
        set(${part} 0${${part}})
      endif()
    endforeach()
    string(REGEX REPLACE "^</li>\n *" "" items "${items}")
    string(APPEND releases
      "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
      "      <description>\n        <ul>\n          ${items}</li>\n"
      "        </ul>\n      </description>\n    </release>\n")
  endif()
endforeach()
string(REPLACE "${semicolon}" ";" releases "${releases}")
string(REGEX REPLACE "\n$" "" releases "${releases}")

set(desktop ${CMAKE_CURRENT_BINARY_DIR}/desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zgjidhe.desktop.in
  ${desktop}/${ZGJIDHE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zgjidhe.metainfo.xml.in
  ${desktop}/${ZGJIDHE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop}/${ZGJIDHE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT desktop)
install(FILES ${desktop}/${ZGJIDHE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT desktop)

set(icons ${PROJECT_SOURCE_DIR}/packaging/icon)
install(FILES ${icons}/zgjidhe.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
  RENAME ${ZGJIDHE_APP_ID}.svg COMPONENT desktop)
file(GLOB sizes CONFIGURE_DEPENDS RELATIVE ${icons}/hicolor ${icons}/hicolor/*)
foreach(size IN LISTS sizes)
  install(FILES ${icons}/hicolor/${size}/apps/zgjidhe.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/apps
    RENAME ${ZGJIDHE_APP_ID}.png COMPONENT desktop)
endforeach()
