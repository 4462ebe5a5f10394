program stringlist_delimited;
uses Classes, SysUtils, StrUtils, DateUtils, Math;
var
  sl: TStringList;
  i, total: Integer;
begin
  sl := TStringList.Create;
  try
    sl.Delimiter := ';';
    sl.StrictDelimiter := True;
    sl.DelimitedText := '10;20;x;40';
    total := 0;
    for i := 0 to sl.Count - 1 do
      total := total + StrToIntDef(sl[i], 0);
    WriteLn(sl.Count, ' items, total ', total);
    sl.Sorted := True;
    sl.Duplicates := dupIgnore;
    sl.Add('20');
    WriteLn(sl.Count, ' ', sl.DelimitedText);
  finally
    sl.Free;
  end;
end.
