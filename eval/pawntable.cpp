/*
 * Holds one global pointer to a pawn table.
 */
#include "eval/pawntable.h"

// Starts null; must be set before it is dereferenced.
PawnTable* thePawnTable = nullptr;
