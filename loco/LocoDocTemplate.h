#pragma once

#include <memory>

class CDocTemplate;

// The locomotive document type (IdrLoco): CLocoDoc shown in CLocoView.
std::unique_ptr<CDocTemplate> MakeLocoDocTemplate();
