// The utility library of the settings store and the component subsystems:
//   Exceptions.h        the exception families (Exception, EVLException, EVcError, ...)
//   VcBase.h            bit arrays, unsigned parsing, GUID text, format settings, Trash
//   VcStrings.h         character tables and string routines
//   VcStringBuilder.h   the growable character buffer and its composite formatter
//   VcFileUtils.h       path and file routines, numbered backups, folder chains
//   VcFileVersionInfo.h the program's version information (the compiled version record)
//   VlVcUtils.h         hex text, words, bases, XOR codecs, number filters, TVlComponent
//   VlTranslateString.h the %NAME% macro engine
//   InformationMessages.h what the library tells a person, through the window's box
//   VcMime.h            base64
//   VcSynch.h           wait objects: lock-file mutexes, critical sections
//   BoundedLock.h       a shared file's lock, waited for with a bound
//   VcRegistry.h        registry routines over the file-backed registry store
//   VcSysInfo.h         system folders (XDG) and locale code page
#pragma once

#include "storage/utils/BoundedLock.h"
#include "storage/utils/DayCountDateTime.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/InformationMessages.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcFileVersionInfo.h"
#include "storage/utils/VcMime.h"
#include "storage/utils/VcRegistry.h"
#include "storage/utils/VcStringBuilder.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/VcSynch.h"
#include "storage/utils/VcSysInfo.h"
#include "storage/utils/VlTranslateString.h"
#include "storage/utils/VlVcUtils.h"
