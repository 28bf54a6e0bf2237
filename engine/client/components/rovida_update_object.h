// TROVIDADataSetUpdateObject: the object that writes a provider's changes
// of a dataset with SQL of its own. A dataset asks it for the dataset it
// serves, tells it which one that is, and takes its statement for each kind
// of change; how it keeps those statements is the concrete class's.
#pragma once

#include <string>

#include "platform/dataset/component.h"
#include "platform/dataset/field_types.h"

namespace rovida {

class TROVIDADataSet;

class TROVIDADataSetUpdateObject : public platform::TComponent {
 public:
  using platform::TComponent::TComponent;
  virtual TROVIDADataSet* DataSet() const = 0;
  virtual void SetDataSet(TROVIDADataSet* Value) = 0;
  // The statement for a kind of change (markers name the fields; "OLD_"
  // before a name asks for the value before the change); empty for none.
  virtual std::string GetSQL(platform::TUpdateKind UpdateKind) const = 0;
};

}  // namespace rovida
