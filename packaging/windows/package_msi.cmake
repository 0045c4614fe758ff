# Run by CPack's External generator on the staged files of a Windows build
# (CPACK_EXTERNAL_PACKAGE_SCRIPT): the MSI, zgjidhe-<version>-x64.msi or -x86.msi, by
# wixl from zgjidhe.wxs, with what wixl cannot write added by msibuild. Two builds of one commit give the same
# bytes: the files carry the commit's time (SOURCE_DATE_EPOCH) from the staging, the
# codes that name the product and its component are made from the version and the
# machine, and the package's code and times, which wixl draws at random and takes
# from the clock, are written over with ones made from the version, the machine and
# that time. With a certificate in the environment the MSI is signed last. CPack's
# description of the staging, a .json with this machine's paths, is not a package and
# goes.
if(NOT CPACK_ZGJIDHE_WIXL OR NOT CPACK_ZGJIDHE_MSIBUILD OR NOT CPACK_ZGJIDHE_MSIINFO)
  message(FATAL_ERROR "wixl, msibuild and msiinfo are needed for the MSI: install "
                      "Debian's wixl and msitools")
endif()

set(upgrade_code ${CPACK_ZGJIDHE_UPGRADE_CODE})
set(arch ${CPACK_ZGJIDHE_MSI_ARCH})
macro(MakeCode variable name)
  string(UUID ${variable} NAMESPACE ${upgrade_code} NAME "${name}" TYPE SHA1 UPPER)
endmacro()
MakeCode(product_code "product ${CPACK_PACKAGE_VERSION} ${arch}")
MakeCode(component_code "program ${arch}")
MakeCode(package_code "package ${CPACK_PACKAGE_VERSION} ${arch} $ENV{SOURCE_DATE_EPOCH}")
if(arch STREQUAL "x64")
  set(win64 yes)
  set(program_files ProgramFiles64Folder)
else()
  set(win64 no)
  set(program_files ProgramFilesFolder)
endif()

# wixl finds the files to pack by names relative to the folder it runs in.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
file(COPY_FILE ${CPACK_ZGJIDHE_ICON} ${staged}/zgjidhe.ico)
execute_process(
  COMMAND ${CPACK_ZGJIDHE_WIXL} --arch ${arch} --output ${msi}
    --define Version=${CPACK_PACKAGE_VERSION} --define Win64=${win64}
    --define UpgradeCode=${upgrade_code}
    --define ProgramFilesFolder=${program_files} --define ProductCode=${product_code}
    --define ProgramComponent=${component_code} ${CPACK_ZGJIDHE_WXS}
  WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${staged}/zgjidhe.ico)

# The program's version in the File table, so that Windows Installer replaces it as
# a versioned file (and keeps no hash of it), with the language of its version
# resource (zgjidhe.rc.in); the upgrade of the same version, so
# that the x86 MSI replaces the x64 one of its version and the other way round; and
# the entry's folder and help link, the installed README.txt, which are properties
# known only once the folder is.
execute_process(
  COMMAND ${CPACK_ZGJIDHE_MSIBUILD} ${msi}
    -q "UPDATE `File` SET `Version` = '${CPACK_PACKAGE_VERSION}.0', `Language` = '1033' WHERE `File` = 'zgjidhe.exe'"
    -q "DELETE FROM `MsiFileHash` WHERE `File_` = 'zgjidhe.exe'"
    -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
    -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${upgrade_code}}', '${CPACK_PACKAGE_VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
    -q "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('SetInstallLocation', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')"
    -q "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('SetHelpLink', 51, 'ARPHELPLINK', '[INSTALLDIR]README.txt')"
    -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetInstallLocation', 1001)"
    -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetHelpLink', 1002)"
  COMMAND_ERROR_IS_FATAL ANY)

# The _Validation table, which tools that validate an MSI (ICE) read: every column
# of every table, nullable or not as its type says (an upper-case type is), and
# nothing more: wixl writes none.
execute_process(COMMAND ${CPACK_ZGJIDHE_MSIINFO} tables ${msi} OUTPUT_VARIABLE tables
  COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${tables}" tables)
string(REGEX REPLACE "[\r\n]+" ";" tables "${tables}")
list(SORT tables)
set(validation "Table\tColumn\tNullable\tMinValue\tMaxValue\tKeyTable\tKeyColumn\tCategory\tSet\tDescription
s32\ts32\ts4\tI4\tI4\tS255\tI2\tS32\tL255\tL255
_Validation\tTable\tColumn
")
foreach(column Table Column Nullable MinValue MaxValue KeyTable KeyColumn Category Set Description)
  set(nullable Y)
  if(column MATCHES "^(Table|Column|Nullable)$")
    set(nullable N)
  endif()
  string(APPEND validation "_Validation\t${column}\t${nullable}\t\t\t\t\t\t\t\n")
endforeach()
set(columns ${CPACK_TOPLEVEL_DIRECTORY}/columns)
file(MAKE_DIRECTORY ${columns})
foreach(table IN LISTS tables)
  # The summary information and the code page are streams, not tables.
  if(table MATCHES "^_")
    continue()
  endif()
  # msiinfo writes the streams of a table (Icon, Binary) into folders of the folder
  # it runs in.
  execute_process(COMMAND ${CPACK_ZGJIDHE_MSIINFO} export ${msi} ${table}
    WORKING_DIRECTORY ${columns} OUTPUT_VARIABLE exported COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\r" "" exported "${exported}")
  string(REGEX MATCH "^([^\n]*)\n([^\n]*)\n" header "${exported}")
  string(REPLACE "\t" ";" names "${CMAKE_MATCH_1}")
  string(REPLACE "\t" ";" types "${CMAKE_MATCH_2}")
  foreach(pair IN ZIP_LISTS names types)
    set(nullable N)
    if(pair_1 MATCHES "^[A-Z]")
      set(nullable Y)
    endif()
    string(APPEND validation "${table}\t${pair_0}\t${nullable}\t\t\t\t\t\t\t\n")
  endforeach()
endforeach()
file(REMOVE_RECURSE ${columns})
set(idt ${CPACK_TOPLEVEL_DIRECTORY}/_Validation.idt)
file(WRITE ${idt} "${validation}")
execute_process(COMMAND ${CPACK_ZGJIDHE_MSIBUILD} ${msi} -i ${idt} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${idt})

# The summary information holds the package code, a text of 39 bytes (the GUID in
# braces and a zero), and the times the package was made and saved, side by side:
# both are written over with bytes of the same length, so the rest of the file stays
# as it is.
execute_process(
  COMMAND perl -0777 -i -pe [[
    BEGIN { $code = shift; $time = pack("Q<", ($ENV{SOURCE_DATE_EPOCH} + 11644473600) * 10000000) }
    $codes = s/\x1e\0\0\0\x27\0\0\0\{[0-9A-F-]{36}\}/\x1e\0\0\0\x27\0\0\0\{$code\}/g;
    $times = s/\x40\0\0\0(.{8})\x40\0\0\0\1/\x40\0\0\0$time\x40\0\0\0$time/gs;
    die "not one package code ($codes) and one pair of times ($times)\n"
      unless $codes == 1 && $times == 1;
  ]] ${package_code} ${msi}
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT "$ENV{ZGJIDHE_SIGN_PKCS12}" STREQUAL "")
  execute_process(COMMAND ${CPACK_ZGJIDHE_SIGN} ${msi} COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
