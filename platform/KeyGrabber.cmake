# Key grabs for the global hot keys: the interface, the X11 backend and the run-time choice,
# plus a fake backend that only tests link.
find_package(X11 REQUIRED)

kalven_library(kalven_platform_keygrab
  SOURCES
    KeyGrabber.h KeyGrabber.cpp
    x11/X11KeyGrabber.h x11/X11KeyGrabber.cpp
    x11/X11ErrorTrap.h x11/X11ErrorTrap.cpp
    x11/X11KeySyms.h x11/X11KeySyms.cpp
  PUBLIC_LIBS Qt5::Core
  PRIVATE_LIBS Qt5::Gui X11::X11)

kalven_library(kalven_platform_keygrab_fake
  SOURCES fake/FakeKeyGrabber.h fake/FakeKeyGrabber.cpp
  PUBLIC_LIBS kalven_platform_keygrab)
