{ Assign and AddStrings: objects and settings come along, a sorted list sorts what it receives,
  a list assigned to itself ends empty and one added to itself doubles. }
program stringlist_assign;
uses SysUtils, Classes;
var
  a, b: TStringList;
  o: TObject;
begin
  a := TStringList.Create;
  b := TStringList.Create;
  o := TObject.Create;
  a.Add('pear');
  a.AddObject('apple', o);
  a.Add('pear');
  a.Delimiter := ';';
  a.QuoteChar := '''';
  a.NameValueSeparator := ':';
  a.StrictDelimiter := True;
  b.Sorted := True;
  b.Duplicates := dupIgnore;
  b.Add('zz');
  b.Assign(a);
  WriteLn(b.Count, ' ', b.CommaText, ' ', b.Objects[0] = o, ' ', b.Delimiter, b.QuoteChar,
    b.NameValueSeparator, ' ', b.StrictDelimiter, ' ', b.Sorted);
  b.AddStrings(a);
  WriteLn(b.Count, ' ', b.DelimitedText);
  b.Sorted := False;
  b.Duplicates := dupAccept;
  b.AddStrings(b);
  WriteLn(b.Count, ' ', b.DelimitedText, ' ', b.Objects[2] = o);
  b.Clear;
  b.Add('x');
  b.AddStrings(a);
  Write(b.Text);
  a.Assign(a);
  WriteLn(a.Count);
  b.Free;
  a.Free;
  o.Free;
end.
