# Run by CPack once the files are installed in its staging folder, before the
# package is made: drops the .comment section (the compilers' version
# strings, of no use to a player) from the installed executable, as Debian's
# own packaging does. CPACK_STRIP_FILES has stripped the symbols already.
set(program "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_CRANETRUCK_BINDIR}/cranetruck")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "No executable at ${program} to drop the .comment section from")
endif()
execute_process(COMMAND "${CPACK_CRANETRUCK_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objcopy could not drop the .comment section from ${program}")
endif()
