/*
 * Looks modes up in the PRINT_MODES table; a mode absent from it falls back to the first entry, so
 * list positions follow the table.
 */
#include "printmodes.h"

const TPrintModeInfo& PrintModeInfo(TPrintMode mode) {
  for (const TPrintModeInfo& info : PRINT_MODES)
    if (info.Mode == mode) return info;
  return PRINT_MODES[0];
}

QList<TPrintMode> PrintModesInList() {
  QList<TPrintMode> modes;
  for (const TPrintModeInfo& info : PRINT_MODES) modes << info.Mode;
  return modes;
}

int PrintModeListIndex(TPrintMode mode) {
  return int(PrintModesInList().indexOf(mode));
}
