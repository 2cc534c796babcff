// The pipeline fields of a query data view, one per output column.
#pragma once

class TdaSQL;
class TppDataPipeline;

namespace dataworkspace {

// Adds to `pipeline` a field for every field entry of `sql`, in order.
void addPipelineFields(TppDataPipeline& pipeline, const TdaSQL& sql);

}  // namespace dataworkspace
