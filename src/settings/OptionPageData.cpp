/*
 * Builds the page from its Ui class and gathers the numbered widgets into arrays, so that code can
 * reach them by index.
 */
#include "settings/OptionPageData.h"

#include "ui_OptionPageData.h"

OptionPageData::OptionPageData(QWidget* parent) : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPageData>())
{
    m_ui->setupUi(this);
    Label3 = {m_ui->Label3_0, m_ui->Label3_1};
    Text2 = {m_ui->Text2_0, m_ui->Text2_1};
    Command3 = {m_ui->Command3_0, m_ui->Command3_1};
    Command10 = {m_ui->Command10_0, m_ui->Command10_1};
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it.
OptionPageData::~OptionPageData() = default;
