# Run by CPack's External generator with the staged release files in CPACK_TEMPORARY_DIRECTORY.
# Writes the zip (the same bytes from the same commit), the MSI and SHA256SUMS.

set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(files gyrandel.exe Gyrandel.htm README.md LICENSE)
set(base ${CPACK_PACKAGE_FILE_NAME})
get_filename_component(out ${stage} DIRECTORY)
set(zip ${out}/${base}.zip)
set(msi ${out}/${base}.msi)
set(sums ${out}/SHA256SUMS)

foreach(tool zip wixl msiinfo msibuild)
  find_program(${tool}_program ${tool} REQUIRED)
endforeach()

# Every time in the packages is the commit's (or SOURCE_DATE_EPOCH's when the caller sets it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CPACK_GYRANDEL_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_result)
  if(NOT git_result EQUAL 0 OR epoch STREQUAL "")
    message(FATAL_ERROR "No commit time for the packages: set SOURCE_DATE_EPOCH")
  endif()
endif()

# The zip: fixed member order, file times set to the epoch, no extra fields (they carry access
# and change times and owners), DOS times in UTC.
execute_process(COMMAND touch -d @${epoch} ${files} WORKING_DIRECTORY ${stage}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${zip_program} -X -D -9 -q ${zip} ${files}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)

# The MSI, built in its own folder: wixl takes source files relative to where it runs.
set(msi_dir ${out}/msi)
file(REMOVE_RECURSE ${msi_dir})
file(MAKE_DIRECTORY ${msi_dir})
foreach(f ${files})
  file(COPY ${stage}/${f} DESTINATION ${msi_dir})
endforeach()
file(COPY ${CPACK_GYRANDEL_ICON} DESTINATION ${msi_dir})
set(PROJECT_VERSION ${CPACK_GYRANDEL_VERSION})
configure_file(${CPACK_GYRANDEL_WXS} ${msi_dir}/gyrandel.wxs @ONLY)
file(REMOVE ${msi})
execute_process(COMMAND ${wixl_program} -a x86 -o ${msi} gyrandel.wxs
                WORKING_DIRECTORY ${msi_dir} COMMAND_ERROR_IS_FATAL ANY)

# What wixl cannot write, set in its tables afterwards. patch_table(TABLE REGEX REPLACEMENT)
# changes one row of TABLE and fails when no row matches.
function(patch_table table regex replacement)
  execute_process(COMMAND ${msiinfo_program} export ${msi} ${table}
                  OUTPUT_VARIABLE rows COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "${regex}" "${replacement}" patched "${rows}")
  if(patched STREQUAL rows)
    message(FATAL_ERROR "The MSI's ${table} table has no row matching ${regex}")
  endif()
  file(WRITE ${msi_dir}/${table}.idt "${patched}")
  execute_process(COMMAND ${msibuild_program} ${msi} -i ${msi_dir}/${table}.idt
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The Run value only with AUTOSTART=1, in the form that fits SETTINGS. Both conditions also hold
# on removal, or the uninstall would leave the value behind.
set(removing [[REMOVE~="ALL"]])
# Columns: Component, ComponentId, Directory_, Attributes, Condition, KeyPath.
patch_table(Component "\nRunAtLogon\t([^\t]*\t[^\t]*\t[^\t]*)\t\t"
            "\nRunAtLogon\t\\1\t(AUTOSTART=\"1\" AND NOT SETTINGS) OR ${removing}\t")
patch_table(Component "\nRunAtLogonWithSettings\t([^\t]*\t[^\t]*\t[^\t]*)\t\t"
            "\nRunAtLogonWithSettings\t\\1\t(AUTOSTART=\"1\" AND SETTINGS) OR ${removing}\t")
# A per-machine install runs elevated: the public properties must reach that side, the two
# remembered ones read back before it too.
patch_table(Property "\nSecureCustomProperties\t([^\r\n]*)"
            "\nSecureCustomProperties\t\\1;AUTOSTART;SETTINGS;REMEMBERED_AUTOSTART;REMEMBERED_SETTINGS")
# A rebuild of the same version replaces the installed one instead of going in beside it: the
# upgrade row includes its maximum, this version (msidbUpgradeAttributesVersionMaxInclusive,
# 0x200, beside MigrateFeatures). wixl's MajorUpgrade has no AllowSameVersionUpgrades.
# Columns: UpgradeCode, VersionMin, VersionMax, Language, Attributes, Remove, ActionProperty.
patch_table(Upgrade "\t([^\t]*)\t\t1\t\tWIX_UPGRADE_DETECTED"
            "\t\\1\t\t513\t\tWIX_UPGRADE_DETECTED")

file(SHA256 ${zip} zip_sum)
file(SHA256 ${msi} msi_sum)
file(WRITE ${sums} "${zip_sum}  ${base}.zip\n${msi_sum}  ${base}.msi\n")

set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip} ${msi} ${sums})
