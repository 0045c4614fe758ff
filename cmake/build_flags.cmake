# Flags for every target of ours, set before the targets are made.

# Binaries name the sources by their path in the repository, not on the machine that
# built them, so that a build in another folder gives the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The release build on Linux is hardened with the flags of Debian's dpkg-buildflags
# (hardening=+all): stack protector and clash protection, control-flow protection,
# fortified libc calls (they need -O), a position-independent executable, and a
# relocation table made read-only at start. An executable with the property
# ZGJIDHE_STATIC_PIE is linked as a static PIE instead.
#
# A toolchain whose C library has no static PIE sets ZGJIDHE_STATIC: every program
# of that build, in every configuration, is then linked statically and not as a PIE
# (gcc makes a plain static program of "-static ... -pie" anyway, so the link line
# says what it gets).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(release "$<CONFIG:Release>")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    set(control_flow -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(control_flow -mbranch-protection=standard)
  endif()
  add_compile_options("$<${release}:-fPIE;-fstack-protector-strong;-fstack-clash-protection;${control_flow};-D_FORTIFY_SOURCE=2>")
  set(static_pie "$<BOOL:$<TARGET_PROPERTY:ZGJIDHE_STATIC_PIE>>")
  if(ZGJIDHE_STATIC)
    add_link_options(-static "$<${release}:-Wl,-z,relro;-Wl,-z,now>")
  else()
    add_link_options("$<${release}:$<IF:${static_pie},-static-pie,-pie>;-Wl,-z,relro;-Wl,-z,now>")
  endif()
  unset(release)
  unset(control_flow)
  unset(static_pie)
endif()

# A released Linux program goes without the compilers' and the C library's version
# notes in its .comment section, which nothing reads at run time and lintian reports
# as a section the program does not need.
#   zgjidhe_released_program(<target>)
function(zgjidhe_released_program target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_BUILD_TYPE STREQUAL "Release")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
  endif()
endfunction()
