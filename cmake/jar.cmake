# bexil-2.0.jar: the Java classes plus every runtime library of this build,
# under native/linux-x86_64/ where NativeLoader looks for them.

set(BEXIL_JAR "${DIST_DIR}/bexil-2.0.jar")
# The same module name as the Maven build's jar, for code on the module path,
# and the same command line (java -jar bexil-2.0.jar restore ...).
set(JAR_MANIFEST "${CMAKE_BINARY_DIR}/java/MANIFEST.MF")
file(WRITE "${JAR_MANIFEST}" "Automatic-Module-Name: org.orvane.bexil\nMain-Class: org.orvane.net.tools.Main\n")
get_property(BEXIL_RUNTIME_LIBRARIES GLOBAL PROPERTY BEXIL_RUNTIME_LIBRARIES)
# Staged apart from the classes and emptied first, so a library of an earlier
# configuration never rides along.
set(JAR_NATIVES "${CMAKE_BINARY_DIR}/java/natives")
set(COPY_NATIVE_LIBS "")
foreach(lib ${BEXIL_RUNTIME_LIBRARIES})
  list(APPEND COPY_NATIVE_LIBS COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${lib}> "${JAR_NATIVES}/native/linux-x86_64/")
endforeach()
add_custom_command(
  OUTPUT "${BEXIL_JAR}"
  COMMAND ${CMAKE_COMMAND} -E remove_directory "${JAR_NATIVES}" "${JAVA_CLASSES}/native"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${JAR_NATIVES}/native/linux-x86_64"
  ${COPY_NATIVE_LIBS}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${BEXIL_JAR}
  COMMAND ${JAR_TOOL} --create --file ${BEXIL_JAR} --manifest ${JAR_MANIFEST} -C ${JAVA_CLASSES} . -C ${JAR_NATIVES} .
  DEPENDS ${BEXIL_RUNTIME_LIBRARIES} "${JAVA_CLASSES}/org/orvane/net/Object.class"
  COMMENT "Packing bexil-2.0.jar")
add_custom_target(bexil_jar ALL DEPENDS "${BEXIL_JAR}")
