#pragma once

#include <memory>

class CDocTemplate;

// The locomotive document type (resource 179): CLocoDoc shown in CLocoView.
std::unique_ptr<CDocTemplate> MakeLocoDocTemplate();
