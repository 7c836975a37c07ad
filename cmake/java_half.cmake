# The Java half: the JDK, the compiled classes of org.orvane.net (and the API
# on top), the JNI header that javac generates from them, and the javadoc.

find_package(Java 17 REQUIRED COMPONENTS Development)
# The JDK that javac belongs to gives the JNI headers, jar and libjsig.so.
file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" JAVAC_REAL)
get_filename_component(JAVA_BIN_DIR "${JAVAC_REAL}" DIRECTORY)
get_filename_component(JDK_HOME "${JAVA_BIN_DIR}" DIRECTORY)
set(JNI_INCLUDE_DIRS "${JDK_HOME}/include" "${JDK_HOME}/include/linux")
if(NOT EXISTS "${JDK_HOME}/include/jni.h")
  message(FATAL_ERROR "jni.h not found under ${JDK_HOME}/include: install a full JDK (openjdk-17-jdk-headless)")
endif()
find_program(JAR_TOOL jar HINTS "${JAVA_BIN_DIR}" NO_DEFAULT_PATH REQUIRED)
find_program(JAVA_RUNTIME java HINTS "${JAVA_BIN_DIR}" NO_DEFAULT_PATH REQUIRED)
find_program(JAVADOC_TOOL javadoc HINTS "${JAVA_BIN_DIR}" NO_DEFAULT_PATH REQUIRED)

set(JAVA_MAIN_SOURCES
  ${CMAKE_SOURCE_DIR}/java/src/main/java/org/orvane/net/Object.java
  ${CMAKE_SOURCE_DIR}/java/src/main/java/org/orvane/net/NetException.java
  ${CMAKE_SOURCE_DIR}/java/src/main/java/org/orvane/net/NativeLoader.java)
# The Java API on top of the natives, and the build-time tools (the jar's command line).
file(GLOB JAVA_API_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/src/main/java/org/orvane/net/api/*.java
  ${CMAKE_SOURCE_DIR}/java/src/main/java/org/orvane/net/tools/*.java)
list(APPEND JAVA_MAIN_SOURCES ${JAVA_API_SOURCES})
set(JAVA_CLASSES "${CMAKE_BINARY_DIR}/java/classes")
set(JNI_HEADERS "${CMAKE_BINARY_DIR}/java/headers")
set(JNI_HEADER "${JNI_HEADERS}/org_orvane_net_Object.h")
# The Java API's natives, bound with RegisterNatives: their header only checks their types.
set(JNI_API_HEADER "${JNI_HEADERS}/org_orvane_net_api_Channel.h")
add_custom_command(
  OUTPUT "${JNI_HEADER}" "${JNI_API_HEADER}" "${JAVA_CLASSES}/org/orvane/net/Object.class"
  COMMAND ${CMAKE_COMMAND} -E remove_directory "${JAVA_CLASSES}"
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -Xlint:all -Werror -h ${JNI_HEADERS} -d ${JAVA_CLASSES} ${JAVA_MAIN_SOURCES}
  DEPENDS ${JAVA_MAIN_SOURCES}
  COMMENT "Compiling the Java half and generating its JNI header")
add_custom_target(java_classes DEPENDS "${JNI_HEADER}")
# Subdirectories cannot depend on another directory's generated files, but
# they can on a source-tree file: the Java sources themselves.
set(JAVA_MAIN_STAMP ${JAVA_MAIN_SOURCES})

# Every public type and member of the API and the tools must be documented:
# doclint checks org.orvane.net.api and org.orvane.net.tools in full and fails
# the build on any warning.
set(JAVADOC_DIR "${DIST_DIR}/javadoc")
add_custom_command(
  OUTPUT "${JAVADOC_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E remove_directory "${JAVADOC_DIR}"
  COMMAND ${JAVADOC_TOOL} -quiet --release 17 -Xdoclint:all -Xdoclint/package:org.orvane.net.api,org.orvane.net.tools -Werror
          -windowtitle "bexil 2.0" -doctitle "bexil 2.0: Java to .NET"
          -d ${JAVADOC_DIR} -sourcepath ${CMAKE_SOURCE_DIR}/java/src/main/java -subpackages org.orvane.net
  DEPENDS ${JAVA_MAIN_SOURCES}
  COMMENT "Building the javadoc into dist/javadoc")
add_custom_target(javadoc ALL DEPENDS "${JAVADOC_DIR}/index.html")
