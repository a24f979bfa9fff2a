#pragma once

// Sets the process-wide path attributes every built shape path takes: even-odd fills, round caps and joins.
// The document calls it when it is created, before any movie is read.
void setDocumentPathDefaults();
