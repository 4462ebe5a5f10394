// Loads an XML data packet into Free Pascal's buffered dataset and prints what it made of
// the rows: field names, change count, and each visible record's first field with
// its update status (0 unmodified, 1 modified, 2 inserted).
program packetprobe;
{$mode objfpc}{$H+}
uses SysUtils, DB, BufDataset, XMLDatapacketReader;
var
  ds: TBufDataset;
  i: Integer;
  line: string;
begin
  ds := TBufDataset.Create(nil);
  try
    ds.LoadFromFile(ParamStr(1), dfXML);
    line := 'fields:';
    for i := 0 to ds.FieldCount - 1 do
      line := line + ' ' + ds.Fields[i].FieldName;
    WriteLn(line);
    WriteLn('changes: ', ds.ChangeCount);
    ds.First;
    while not ds.EOF do
    begin
      WriteLn('record: ', ds.Fields[0].AsString, ' ', Ord(ds.UpdateStatus));
      ds.Next;
    end;
  finally
    ds.Free;
  end;
end.
