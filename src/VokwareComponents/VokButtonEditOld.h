#pragma once
// The older button edit: the same interface as TVokButtonEdit, with image buttons (which take the
// frame style from BtnFlat), the inner edit as high as the control and a constructed size of
// 121 x 21. The grid's button-edit links create it.
#include "VokButtonEdit.h"

class TVokButtonEditOld : public TVokButtonEdit {
    Q_OBJECT
public:
    explicit TVokButtonEditOld(QWidget *parent = nullptr);
};
