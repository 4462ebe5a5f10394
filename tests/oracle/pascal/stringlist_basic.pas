program stringlist_basic;
uses Classes, SysUtils, StrUtils, DateUtils, Math;
var
  sl: TStringList;
  i: Integer;
begin
  sl := TStringList.Create;
  try
    sl.Add('pear');
    sl.Add('Apple');
    sl.Add('banana');
    sl.Insert(0, 'cherry');
    WriteLn(sl.Count, ' ', sl[0], ' ', sl.Strings[3]);
    WriteLn(sl.IndexOf('APPLE'), ' ', sl.IndexOf('kiwi'));
    sl.Sort;
    for i := 0 to sl.Count - 1 do
      WriteLn(i, ': ', sl[i]);
    sl.Delete(0);
    WriteLn(sl.CommaText);
  finally
    sl.Free;
  end;
end.
